// The parts of a ZIP file that the members met so far occupy.
//
// A sound archive gives every member bytes of its own. An archive whose directory points
// many entries at the same bytes (a known way to make a small file inflate to gigabytes)
// costs a full inflate per entry; remembering what each member occupies lets the reader
// tell such an entry at once.
//
// Each member is taken to occupy [local header offset, local header offset + 30 +
// compressed size): its local header's fixed part and as many bytes as its data. That is
// the least it can occupy whatever its local name and extra field hold, so the members of
// a sound archive never meet, in whatever order the directory lists them, with gaps or
// data descriptors between them; and it is known from the directory alone, so nothing is
// read to judge it.
#pragma once

#include <cstdint>
#include <map>

struct ZipMemberRanges {
    // Ranges that do not meet one another: start -> end (one past the last byte).
    std::map<uint64_t, uint64_t> taken;
};

// Answers whether [start, end) meets a range already taken. When it does not and `end` is
// not past `file_size`, the range is taken: a member whose stated data runs past the end
// of the file cannot be read, and claiming bytes for it would hide the members after it
// when one size field is damaged.
bool meets_earlier_member(ZipMemberRanges& ranges, uint64_t start, uint64_t end, uint64_t file_size);
