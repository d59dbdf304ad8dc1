// The inside of an open listing, shared by each platform's open_listing and by the dry-run
// overlay, which hands out listings of the planned state. Only platform/ includes it.
//
// A listing keeps every name in one block, one after the other, and a small record per
// entry: a directory of 50,000 entries costs two allocations that grow instead of 50,000
// strings, and each name is copied once into the block and once out to the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace platform {

struct ListedEntry {
    uint32_t name_at = 0;  // offset of the name in DirListing::names
    uint32_t name_length = 0;
    uint32_t size_low = 0;
    bool is_directory = false;
    bool is_hidden = false;
    bool described = true;  // false: a regular file whose size is looked up at hand-out
};

struct DirListing {
    std::string names;
    std::vector<ListedEntry> entries;  // in the order next_entry hands them out
    size_t next = 0;                   // index of the next entry to hand out
    // Describes an entry listed undescribed, by its bare name in the current directory
    // (open_walk_listing); answers false when the name is gone.
    bool (*describe_later)(const char* name, DirEntry& entry) = nullptr;

    std::string_view name_of(const ListedEntry& entry) const { return {names.data() + entry.name_at, entry.name_length}; }
};

// Appends an entry described as `entry` describes it, named `name`.
void append_entry(DirListing& listing, std::string_view name, const DirEntry& entry);
// Appends a regular file named `name` that listing.describe_later describes at hand-out.
void append_undescribed_file(DirListing& listing, std::string_view name, bool is_hidden);
// The same two for a name that already stands in listing.names, `name_length` bytes at
// `name_at`: a listing made from a folder's reading takes over the reading's block of names.
void append_entry_at(DirListing& listing, uint32_t name_at, uint32_t name_length, const DirEntry& entry);
void append_undescribed_file_at(DirListing& listing, uint32_t name_at, uint32_t name_length, bool is_hidden);
// Orders the entries by name in byte order (unsigned bytes, no case folding).
void sort_by_name(DirListing& listing);

// The entries as DirEntry records, for code that edits a listing (the dry-run overlay),
// and a listing made of such records, in their order.
std::vector<DirEntry> listed_entries(const DirListing& listing);
DirListingHandle listing_of(const std::vector<DirEntry>& entries);

}  // namespace platform
