/*
 * Splits and joins path strings by searching for PATH_SEPARATOR alone, without asking the file
 * system.
 */
#include "platform/path_pieces.h"

#include "platform/file_system.h"

namespace platform {

std::string folder_of(const std::string& path)
{
    size_t separator = path.find_last_of(PATH_SEPARATOR);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string name_of(const std::string& path)
{
    size_t separator = path.find_last_of(PATH_SEPARATOR);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string join_path(const std::string& dir, const std::string& name) { return dir + PATH_SEPARATOR + name; }

std::string last_level(const std::string& path)
{
    size_t end = path.find_last_not_of(PATH_SEPARATOR);
    if (end == std::string::npos) {
        // An empty path also ends here and gives "".
        return path.substr(0, 1);
    }
    size_t start = path.find_last_of(PATH_SEPARATOR, end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

// Needs a `limit` of at least 2, as the unsigned subtractions wrap below that. With "/" as
// separator, "/ab/cd" and limit 5 give "/ab/" and "cd".
std::vector<std::string> pieces_within(const std::string& path, size_t limit)
{
    std::vector<std::string> pieces;
    size_t done = 0;
    while (done < path.size()) {
        size_t length = path.size() - done;
        if (length > limit - 1) {
            // The search starts at the last index a piece may hold, so the piece with its
            // separator stays within `limit` - 1. A cut at `done` itself is just the leading
            // separator, so that level does not fit.
            size_t cut = path.rfind(PATH_SEPARATOR, done + limit - 2);
            if (cut == std::string::npos || cut <= done) {
                return {};
            }
            length = cut + 1 - done;
        }
        pieces.push_back(path.substr(done, length));
        done += length;
        // Later pieces are relative: a doubled separator must not make one absolute.
        while (done < path.size() && path[done] == PATH_SEPARATOR) {
            ++done;
        }
    }
    return pieces;
}

}  // namespace platform
