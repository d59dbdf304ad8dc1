// The temporary names in a folder (temporary_names.h): the Win32 listing describes every
// entry as it lists it, so the portable listing costs nothing more.
#include "platform/temporary_names.h"

#include "platform/file_system.h"

namespace platform {

std::vector<std::string> temporary_names_in(const std::string& dir)
{
    std::vector<std::string> names;
    DirListingHandle listing = open_listing(dir);
    if (!listing) {
        return names;
    }
    DirEntry entry;
    std::string unused;
    while (next_entry(*listing, entry) == ListStatus::ENTRY) {
        if (!entry.is_directory && (is_replacement_name(entry.name, unused) || is_packing_name(entry.name)
                                      || original_of_aside(entry.name, unused))) {
            names.push_back(entry.name);
        }
    }
    return names;
}

}  // namespace platform
