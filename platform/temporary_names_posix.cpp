// The temporary names in a folder, from readdir's names alone (temporary_names.h).
#include "platform/temporary_names.h"

#include <string_view>

#include "platform/folder_reading_posix.h"

namespace platform {

std::vector<std::string> temporary_names_in(const std::string& dir)
{
    std::vector<std::string> names;
    FolderReading reading;
    FolderStamp stamp;
    bool whole = read_folder(dir, reading, stamp);
    std::string unused;
    for (const ReadName& read : reading.entries) {
        // Every form holds ".zarn-": a list run meets thousands of names, and this one
        // look rejects nearly all of them before any name is copied or parsed.
        std::string_view seen = reading.name_of(read);
        if (seen.find(".zarn-") == std::string_view::npos) {
            continue;
        }
        std::string name(seen);
        if (is_replacement_name(name, unused) || is_packing_name(name) || original_of_aside(name, unused)) {
            names.push_back(name);
        }
    }
    // The walk of this folder, when it is the current one, starts from the same names
    // unless something changes it first (folder_reading_posix.h).
    if (whole) {
        keep_reading_for_walk(std::move(reading), stamp);
    }
    return names;
}

}  // namespace platform
