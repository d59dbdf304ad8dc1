#include "scan/walk.h"

#include "run/messages.h"
#include "run/names.h"
#include "run/pending_output.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "run/park_tag.h"
#include "scan/process_file.h"

bool has_noscan_marker()
{
    const std::string markers[] = {"_noscan.Zarn", "_noscan." + program_name()};
    for (const std::string& marker : markers) {
        platform::FileStream file;
        if (file.open(marker, "rb")) {
            return true;
        }
    }
    return false;
}

static bool recursion_asked(const RunSettings& rs) { return rs.opt_recurse_list || rs.opt_recurse_scan || rs.opt_offload; }

static void enter_subdirectory(RunSettings& rs, const std::string& dir, const std::string& name)
{
    // The way back is kept as a handle rather than a path, so that a deep tree costs the
    // same at every level instead of one rebuilt and resolved path per level.
    platform::SavedDirectoryHandle saved = platform::remember_current_directory();
    if (!saved) {
        // Without a way back the walk must not leave the directory it is in.
        return;
    }
    std::string path = dir + platform::PATH_SEPARATOR + name;
    emit_message(rs, "Scanning %s%c*%s", path.c_str(), platform::PATH_SEPARATOR, rs.extension_list.c_str());
    emit_message(rs, "\n");
    if (platform::set_current_directory(path)) {
        if (has_noscan_marker()) {
            emit_message(rs, "Skipping %s (noscan file found)\n", path.c_str());
        } else {
            std::string outer = rs.walk_dir;
            rs.walk_dir += name + platform::PATH_SEPARATOR;
            walk_directory(rs, ".");
            rs.walk_dir = outer;
        }
    }
    platform::return_to_directory(*saved);
}

void walk_directory(RunSettings& rs, const std::string& dir)
{
    // The listing is read whole when it is opened, so files renamed during this walk are
    // never met twice; a listing that fails ends the walk of this directory.
    platform::DirListingHandle listing = platform::open_walk_listing();
    if (!listing) {
        return;
    }
    // A regular file comes without its lookup: process_file opens every file it keeps and
    // takes the size from there (listed_size.h).
    platform::DirEntry entry;
    bool size_known = true;
    while (platform::next_entry_sized_later(*listing, entry, size_known) == platform::ListStatus::ENTRY) {
        if (entry.is_directory) {
            if (entry.name == "." || entry.name == ".." || entry.is_hidden || !recursion_asked(rs)) {
                continue;
            }
            enter_subdirectory(rs, dir, entry.name);
        } else if (!rs.second_pass || entry.name.find(PARK_TAG) != std::string::npos) {
            process_file(rs, entry.name, size_known ? ListedSize::known(entry.size_low) : ListedSize::later());
        }
    }
    // The lines of the last image name it relative to this directory (run/pending_output.h).
    write_pending_output(rs);
}
