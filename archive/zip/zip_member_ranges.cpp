// Recording the bytes each ZIP member occupies and telling overlaps.
#include "archive/zip/zip_member_ranges.h"

#include <iterator>

bool meets_earlier_member(ZipMemberRanges& ranges, uint64_t start, uint64_t end, uint64_t file_size)
{
    auto& taken = ranges.taken;
    // The first range that starts after `start`, and the one before it: no other taken
    // range can meet [start, end), since taken ranges never meet one another.
    auto after = taken.upper_bound(start);
    if (after != taken.end() && after->first < end) {
        return true;
    }
    if (after != taken.begin() && std::prev(after)->second > start) {
        return true;
    }
    if (end <= file_size) {
        taken.emplace_hint(after, start, end);
    }
    return false;
}
