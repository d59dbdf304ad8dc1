// Whether pieces of text stand in a run's output or a list (also in a given order), and
// how often, counted without overlaps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

inline bool holds(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

inline size_t count_of(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// Whether each of `pieces` stands in `text` after the one before it; when one does not,
// `missing` receives it.
inline bool holds_in_order(const std::string& text, const std::vector<std::string>& pieces, std::string& missing)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) {
            missing = piece;
            return false;
        }
        at = found + piece.size();
    }
    return true;
}

}  // namespace testing_support
