// The temporary names in a folder, from readdir's names alone (temporary_names.h).
#include "platform/temporary_names.h"

#include <dirent.h>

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
        std::string name = raw->d_name;
        if (is_replacement_name(name, unused) || is_packing_name(name) || original_of_aside(name, unused)) {
            names.push_back(name);
        }
    }
    closedir(handle);
    return names;
}

}  // namespace platform
