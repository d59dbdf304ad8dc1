// The temporary names in a folder, from readdir's names alone (temporary_names.h).
#include "platform/temporary_names.h"

#include <string_view>

#include "platform/folder_reading_posix.h"
#include "platform/planned_file_system.h"

namespace platform {

std::vector<std::string> temporary_names_in(const std::string& dir)
{
    std::vector<std::string> names;
    FolderReading reading;
    FolderStamp stamp;
    bool whole = read_folder(dir, reading, stamp);
    std::string unused;
    reading.for_each([&names, &unused](unsigned char, uint32_t, std::string_view seen) {
        // Every form holds ".zarn-": a list run meets thousands of names, and this one
        // look rejects nearly all of them before any name is copied or parsed.
        if (seen.find(".zarn-") == std::string_view::npos) {
            return;
        }
        std::string name(seen);
        if (is_replacement_name(name, unused) || is_packing_name(name) || original_of_aside(name, unused)) {
            names.push_back(name);
        }
    });
    // The walk of this folder, when it is the current one, starts from the same names
    // unless something changes it first (folder_reading_posix.h).
    // A dry run's walk lists the planned state instead (dry_run.h).
    if (whole && !planned::active()) {
        keep_reading_for_walk(std::move(reading), stamp);
    }
    return names;
}

}  // namespace platform
