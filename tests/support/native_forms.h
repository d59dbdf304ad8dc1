// The platform's own forms in the tests' expectations, written once: a test states a path
// with '/' and a text file with "\n", and these helpers give what the platform shows
// (backslashes, CR LF on Windows). Free of GoogleTest, so that the fuzz targets use them
// too.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace testing_support {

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
