// The temporary names in a folder, from readdir's names alone (temporary_names.h).
#include "platform/temporary_names.h"

#include <dirent.h>

#include <cstring>

namespace platform {

std::vector<std::string> temporary_names_in(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) {
        return names;
    }
    std::string unused;
    while (dirent* raw = readdir(handle)) {
        // Every form holds ".zarn-": a list run meets thousands of names, and this one
        // look rejects nearly all of them before any name is copied or parsed.
        if (std::strstr(raw->d_name, ".zarn-") == nullptr) {
            continue;
        }
        std::string name = raw->d_name;
        if (is_replacement_name(name, unused) || is_packing_name(name) || original_of_aside(name, unused)) {
            names.push_back(name);
        }
    }
    closedir(handle);
    return names;
}

}  // namespace platform
