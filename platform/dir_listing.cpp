/*
 * Keeps a directory's entries as small records pointing by offset into one block of names, and
 * hands them out one at a time as DirEntry values. Entries are appended either fully described or
 * as files whose description waits until hand-out. Both next_entry and next_entry_sized_later
 * advance the same cursor, listing.next, so sorting has to come before the first call to either.
 */
#include "platform/dir_listing.h"

#include <algorithm>

namespace platform {

void DirListingCloser::operator()(DirListing* listing) const { delete listing; }

void append_entry_at(DirListing& listing, uint32_t name_at, uint32_t name_length, const DirEntry& entry)
{
    ListedEntry listed;
    listed.name_at = name_at;
    listed.name_length = name_length;
    listed.size_low = entry.size_low;
    listed.is_directory = entry.is_directory;
    listed.is_hidden = entry.is_hidden;
    listing.entries.push_back(listed);
}

void append_undescribed_file_at(DirListing& listing, uint32_t name_at, uint32_t name_length, bool is_hidden)
{
    DirEntry file;
    file.is_hidden = is_hidden;
    append_entry_at(listing, name_at, name_length, file);
    listing.entries.back().described = false;
}

void append_entry(DirListing& listing, std::string_view name, const DirEntry& entry)
{
    // The offset is taken before the append: with 2 bytes already in names, a 3-byte name gets
    // name_at 2 and name_length 3.
    uint32_t name_at = static_cast<uint32_t>(listing.names.size());
    listing.names.append(name);
    append_entry_at(listing, name_at, static_cast<uint32_t>(name.size()), entry);
}

void append_undescribed_file(DirListing& listing, std::string_view name, bool is_hidden)
{
    uint32_t name_at = static_cast<uint32_t>(listing.names.size());
    listing.names.append(name);
    append_undescribed_file_at(listing, name_at, static_cast<uint32_t>(name.size()), is_hidden);
}

// Only the records are reordered; the names block stays put, so their offsets remain valid.
void sort_by_name(DirListing& listing)
{
    // string_view compares through char_traits<char>, which orders bytes as unsigned.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const ListedEntry& a, const ListedEntry& b) { return listing.name_of(a) < listing.name_of(b); });
}

static void fill_entry(const DirListing& listing, const ListedEntry& listed, DirEntry& entry)
{
    entry.name.assign(listing.name_of(listed));
    entry.is_directory = listed.is_directory;
    entry.is_hidden = listed.is_hidden;
    entry.size_low = listed.size_low;
}

// Starts at the first record wherever listing.next stands, and leaves that cursor alone.
std::vector<DirEntry> listed_entries(const DirListing& listing)
{
    std::vector<DirEntry> entries(listing.entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        fill_entry(listing, listing.entries[i], entries[i]);
    }
    return entries;
}

DirListingHandle listing_of(const std::vector<DirEntry>& entries)
{
    DirListingHandle listing(new DirListing);
    for (const DirEntry& entry : entries) {
        append_entry(*listing, entry.name, entry);
    }
    return listing;
}

ListStatus next_entry(DirListing& listing, DirEntry& entry)
{
    bool size_known = true;
    ListStatus status = next_entry_sized_later(listing, entry, size_known);
    if (status == ListStatus::ENTRY && !size_known) {
        // Kept aside because describe_later is given the whole entry to fill and may overwrite the
        // flag found while listing.
        bool hidden = entry.is_hidden;
        // A name that has gone since the listing is still handed out, as a file of size 0.
        if (!listing.describe_later(entry.name.c_str(), entry)) {
            entry.is_directory = false;
            entry.size_low = 0;
        }
        entry.is_hidden = entry.is_hidden || hidden;
    }
    return status;
}

ListStatus next_entry_sized_later(DirListing& listing, DirEntry& entry, bool& size_known)
{
    // At the end, entry and size_known are left untouched.
    if (listing.next >= listing.entries.size()) {
        return ListStatus::END;
    }
    const ListedEntry& listed = listing.entries[listing.next++];
    fill_entry(listing, listed, entry);
    size_known = listed.described;
    return ListStatus::ENTRY;
}

}  // namespace platform
