// Telling whether an open ZIP archive is in TorrentZip form (torrentzip_format.h).
//
// Only what the reader already holds is looked at: the end record with its comment and
// the central directory. Nothing more is read from the file, so a check costs a list run
// no further reads. The local headers and the members' data are not compared; the
// directory's offsets and sizes must still leave exactly room for local headers without
// extra fields and the deflated data right after each, with nothing between them.
#pragma once

#include <string>

struct ZipArchive;

// True when every field the form fixes holds in `archive` (as open_zip_archive left it;
// the entries handed out so far do not matter and are not disturbed):
//   end record: disks 0, entry counts equal and equal to the headers in the directory,
//     the directory right before the end record and right after the last member, the
//     comment "TORRENTZIPPED-" and the directory's CRC-32 in upper-case hexadecimal, and
//     nothing after the comment;
//   each central header: version made by 0, version needed 20, the flags for its name,
//     method 8, the fixed DOS time and date, no extra field, no comment, disk 0,
//     attributes 0, its local header right after the previous member's data (the first
//     at offset 0), names in member order with no name twice.
// When false and `why` is not null, *why gets a short lower-case text naming the first
// field found wrong ("comment", "member order", "flags", ...).
bool is_torrentzip(const ZipArchive& archive, std::string* why = nullptr);
