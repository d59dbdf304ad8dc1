// The platform's own forms in the tests' expectations, written once: a test states a path
// with '/' and a text file with "\n", and these helpers give what the platform shows
// (backslashes, CR LF on Windows). Tests that make sense on one platform only say so and
// skip elsewhere.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>
// Inside a test body: skips the test on Windows, naming what it needs.
#define ZARN_POSIX_ONLY(what) GTEST_SKIP() << "POSIX only: " << what
#else
#define ZARN_POSIX_ONLY(what) static_cast<void>(0)
#endif

namespace testing_support {

// Makes `path` hidden as the platform's listings tell it: on POSIX its name must already
// start with '.', on Windows it gets the hidden attribute.
inline void hide(const std::filesystem::path& path)
{
#ifdef _WIN32
    SetFileAttributesA(path.string().c_str(), GetFileAttributesA(path.string().c_str()) | FILE_ATTRIBUTE_HIDDEN);
#else
    static_cast<void>(path);
#endif
}

// `path` with every '/' as the platform's separator: "MSX1Ren/a.rom" is shown on
// Windows as "MSX1Ren\\a.rom".
inline std::string native_path(std::string path)
{
    for (char& c : path) {
        if (c == '/') {
            c = platform::PATH_SEPARATOR;
        }
    }
    return path;
}

// A text file's bytes as the program writes them: LF line ends become CR LF on Windows.
inline std::string native_text(const std::string& text)
{
#ifdef _WIN32
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
#else
    return text;
#endif
}

// The root of the drive the fall-back output files go to ("/" on POSIX, "C:\\" on
// Windows).
inline std::string fallback_root() { return platform::fallback_root_directory(); }

}  // namespace testing_support
