// A fresh directory with a unique name, for the test and fuzz helpers (header-only, so
// that the fuzz targets, which link no test support, can use it too).
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace testing_support {

// Creates `base`/`prefix`-<six characters> and answers its path; throws when it cannot.
inline std::filesystem::path make_unique_dir(const std::filesystem::path& base, const std::string& prefix)
{
#ifdef _WIN32
    // No mkdtemp here: draw names until one is free; create_directory refuses a taken one.
    static std::mt19937 draw(std::random_device{}());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = prefix + "-";
        for (int i = 0; i < 6; ++i) {
            name += letters[draw() % (sizeof letters - 1)];
        }
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            return base / name;
        }
    }
    throw std::runtime_error("cannot create a directory under " + base.string());
#else
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a directory under " + base.string());
    }
    return pattern;
#endif
}

}  // namespace testing_support
