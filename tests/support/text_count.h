// How often a piece of text stands in a run's output or a list, counted without overlaps.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

inline size_t count_of(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

}  // namespace testing_support
