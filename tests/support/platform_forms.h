// The platform's forms in the tests (see native_forms.h), and tests that make sense on one
// platform only: they say so and skip elsewhere.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/native_forms.h"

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

}  // namespace testing_support
