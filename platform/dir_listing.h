// The inside of an open listing, shared by each platform's open_listing and by the dry-run
// overlay, which hands out listings of the planned state. Only platform/ includes it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/file_system.h"

namespace platform {

struct DirListing {
    std::vector<DirEntry> entries;  // in the order next_entry hands them out
    size_t next = 0;                // index of the next entry to hand out
};

}  // namespace platform
