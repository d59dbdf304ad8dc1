// Helpers shared by the fuzz targets.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/unique_dir.h"

namespace fuzz_support {

// The next piece of `text` from `pos` as FileStream::read_line(piece, limit) reads it: up
// to and including a line end, at most `limit` characters, CR LF handed on as LF.
inline bool next_line_piece(const std::string& text, size_t& pos, std::string& piece, size_t limit)
{
    piece.clear();
    while (piece.size() < limit && pos < text.size()) {
        char c = text[pos++];
        if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
            piece.push_back('\n');
            return true;
        }
        piece.push_back(c);
        if (c == '\n') {
            return true;
        }
    }
    return !piece.empty();
}

// A fresh temporary folder for this process (named after `name`), removed at exit. The
// answer ends with the platform's separator.
inline std::string make_work_dir(const char* name)
{
    // Never destroyed: the exit handler still needs the names.
    static std::vector<std::string>& made = *new std::vector<std::string>;
    std::string pattern;
    try {
        pattern = testing_support::make_unique_dir(std::filesystem::temp_directory_path(), name).string();
    } catch (const std::exception&) {
        std::abort();
    }
    if (made.empty()) {
        std::atexit([] {
            for (const std::string& dir : made) {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        });
    }
    made.push_back(pattern);
    return pattern + std::string(1, std::filesystem::path::preferred_separator);
}

}  // namespace fuzz_support
