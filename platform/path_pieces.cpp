/*
 * Splits, joins and tidies paths by their text alone, without asking the file system. The helpers
 * for absolute paths share root_length, so that the root is kept whole while levels are taken off
 * or added behind it. They split at whatever is_separator accepts, the others at PATH_SEPARATOR
 * alone.
 */
#include "platform/path_pieces.h"

#include "platform/file_system.h"

namespace platform {

// Keeps the trailing separator, so folder_of(path) + name_of(path) gives `path` back.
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

// Trailing separators are skipped first: "a/b//" gives "b". A path of separators alone gives one
// of them.
std::string last_level(const std::string& path)
{
    size_t end = path.find_last_not_of(PATH_SEPARATOR);
    if (end == std::string::npos) {
        return path.substr(0, 1);
    }
    size_t start = path.find_last_of(PATH_SEPARATOR, end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

// Each piece has at most limit - 1 bytes and ends after a separator where it was cut: "/ab/cd/ef"
// with limit 6 gives "/ab/" and "cd/ef". A level too long to fit makes the whole result empty.
std::vector<std::string> pieces_within(const std::string& path, size_t limit)
{
    std::vector<std::string> pieces;
    size_t done = 0;
    while (done < path.size()) {
        size_t length = path.size() - done;
        if (length > limit - 1) {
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

bool is_separator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

size_t root_length(const std::string& path)
{
#ifdef _WIN32
    // A drive with no separator after it ("C:a") has no root here and counts as relative.
    if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) {
        return 3;
    }
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        return 2;
    }
#endif
    return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

bool is_absolute_path(const std::string& path) { return root_length(path) > 0; }

std::string normalized_absolute(const std::string& full)
{
    size_t root = root_length(full);
    std::vector<std::string> levels;
    size_t start = root;
    while (start <= full.size()) {
        size_t end = start;
        while (end < full.size() && !is_separator(full[end])) {
            ++end;
        }
        std::string level = full.substr(start, end - start);
        if (level == "..") {
            // At the root ".." has nothing to take off and is dropped: "/a/../../b" becomes "/b".
            if (!levels.empty()) {
                levels.pop_back();
            }
        } else if (!level.empty() && level != ".") {
            levels.push_back(level);
        }
        start = end + 1;
    }
    std::string result = full.substr(0, root);
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) {
            result += PATH_SEPARATOR;
        }
        result += levels[i];
    }
    return result;
}

std::string parent_of(const std::string& absolute)
{
    size_t root = root_length(absolute);
    size_t cut = absolute.size();
    while (cut > root && !is_separator(absolute[cut - 1])) {
        --cut;
    }
    // The separator before the last level goes too, unless it belongs to the root: "/a/b" gives
    // "/a", "/a" gives "/". The root is its own parent.
    return absolute.substr(0, cut > root ? cut - 1 : root);
}

std::string last_level_of(const std::string& absolute)
{
    std::string parent = parent_of(absolute);
    if (parent.size() == absolute.size()) {
        return absolute;
    }
    // A parent that is just the root already ends where the name starts; after any other, one
    // separator is skipped.
    return absolute.substr(parent.size() > root_length(parent) ? parent.size() + 1 : parent.size());
}

std::string child_path(const std::string& dir, const std::string& name)
{
    return dir.size() > root_length(dir) ? dir + PATH_SEPARATOR + name : dir + name;
}

}  // namespace platform
