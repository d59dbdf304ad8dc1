#include "platform/dir_listing.h"

namespace platform {

void DirListingCloser::operator()(DirListing* listing) const { delete listing; }

ListStatus next_entry(DirListing& listing, DirEntry& entry)
{
    if (listing.next >= listing.entries.size()) {
        return ListStatus::END;
    }
    entry = listing.entries[listing.next++];
    return ListStatus::ENTRY;
}

}  // namespace platform
