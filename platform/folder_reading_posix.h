// One reading of a folder's names and of the types readdir gives them (POSIX), shared by
// the clean-up of what a killed run left (temporary_names_in) and the walk's listing of
// the same folder (open_walk_listing). A run reads its top folder for the clean-up right
// before it walks it; reading a folder of a thousand archives a second time cost a list
// run about a tenth of its floor's time (docs/performance.md). Only platform/ includes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The names of a folder in the order readdir gave them, in one block: for each, readdir's
// d_type in one byte, the name, a NUL. A listing made from it takes the block over as its
// own block of names, so a reading costs no memory beyond the listing's.
struct FolderReading {
    std::string names;
    size_t count = 0;  // how many names the block holds

    // Calls visit(type, name_at, name) for each name in order; `name_at` is the name's
    // offset in the block, and `name` is NUL-terminated there.
    template <class Visit>
    void for_each(Visit visit) const
    {
        for (size_t at = 0; at < names.size();) {
            unsigned char type = static_cast<unsigned char>(names[at]);
            std::string_view name(names.data() + at + 1);
            visit(type, static_cast<uint32_t>(at + 1), name);
            at += name.size() + 2;
        }
    }
};

// What a reading was taken of, and when: the folder, its times before its first name was
// read, and the count of this program's own changes then.
struct FolderStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_s = 0, modified_ns = 0;
    int64_t changed_s = 0, changed_ns = 0;
    uint64_t own_changes = 0;
    bool taken = false;
};

// Reads folder `dir` ("" the current one) whole into `reading`, and stamps it. Answers
// false when it cannot be opened or a read fails part-way; `reading` then holds what was
// read.
bool read_folder(const std::string& dir, FolderReading& reading, FolderStamp& stamp);

// Keeps a whole reading of the current directory for the next open_walk_listing, which
// takes it instead of reading the folder again, but only while nothing has changed the
// folder since: this program made no change anywhere (own_changes.h), and the current
// directory is the same folder with the same modification and change times. A change by
// another program that those times do not show (a file system that keeps coarse times) is
// one the walk would have missed as well had it come a moment later, after the walk's own
// reading. A reading of any other folder is not kept.
void keep_reading_for_walk(FolderReading&& reading, const FolderStamp& stamp);

// Moves the kept reading into `reading` and answers true when it is still good for the
// current directory (see keep_reading_for_walk); answers false otherwise. Either way
// nothing stays kept.
bool take_reading_for_walk(FolderReading& reading);

}  // namespace platform
