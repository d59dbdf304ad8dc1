// The rows of the collection report (reports/collection_report.h), made where the scanning
// layer meets each image, from what its steps handed back. Every function does nothing
// while no report is open. The row's path is the file `name` in the walk's current
// directory; its member is the archive member's name (the image's origin, or `member`;
// empty for a file as a whole).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/image_action.h"
#include "run/image_origin.h"

struct RunSettings;

// Opens the report asked for with --report. A report is never written over a file that
// the walk would examine (a name that matches the extension list, or a ZIP, RAR or gzip
// file): that fails as a report that cannot be written.
bool begin_collection_report(RunSettings& rs);

// What --verify found of an image whose CRC the table knows.
struct VerifiedMatch {
    int mismatched_entry = -1;  // the entry whose CRC it has but whose size or SHA-1 it lacks
    bool crc_only = false;      // confirmed by its CRC alone: the entry gives no SHA-1
    std::string sha1;           // the image's SHA-1 where the run computed it, else ""
};

// An image identified by its CRC-32, after the rename step (if any) did its part. The
// status is mismatch for an image --verify refused (`verified`), duplicate when the CRC was
// met before in the run, otherwise known or unknown by `entry` (the table index, or -1); in
// the second pass a parked file keeps the status its first-pass row gave it. The action and
// its note are what the rename step answered (`action`; NONE where no rename step ran); the
// note adds "crc-only" for an image confirmed by its CRC alone; sha1 is `verified`'s,
// mapper the entry's, the torrentzip column the origin's verdict.
void report_identified_image(RunSettings& rs, const std::string& name, const ImageOrigin& origin, uint32_t size,
                             uint32_t crc, int entry, const ImageAction& action,
                             const VerifiedMatch& verified = VerifiedMatch());
// An image that failed the cartridge header test: unknown, with its CRC and the reason.
void report_not_a_cartridge(RunSettings& rs, const std::string& name, const ImageOrigin& origin, uint32_t size,
                            uint32_t crc);
// An image whose size lies outside the window.
void report_bad_size(RunSettings& rs, const std::string& name, uint64_t size, std::string_view member = {});
// A file or member that could not be read or unpacked, with the reason.
void report_unreadable(RunSettings& rs, const std::string& name, uint64_t size, const std::string& reason,
                       std::string_view member = {});
