// Identification of one image, whatever file it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/image_origin.h"

struct RunSettings;
struct TableCounters;

// The size window of cartridge images, in bytes.
inline constexpr uint32_t IMAGE_SIZE_MIN = 8192;
inline constexpr uint32_t IMAGE_SIZE_MAX = 525312;  // 0x80400

inline bool image_size_in_window(uint64_t size) { return size >= IMAGE_SIZE_MIN && size <= IMAGE_SIZE_MAX; }

// A CRC-32 that came with an image (from an archive directory or a gzip trailer), with the
// entry the run's table has for it once it is looked up: the step that has the CRC first
// looks it up (look_up_stored_crc) and hands the answer on, so that an image's CRC is
// looked up once.
struct StoredCrc {
    uint32_t crc = 0;        // 0: none came
    int entry = -1;          // the table's entry for `crc` (-1: none), when looked_up
    bool looked_up = false;  // false: `entry` is not known yet
};

// `crc` with its entry in the run's table.
StoredCrc look_up_stored_crc(const TableCounters& counters, uint32_t crc);

// Identifies the image of `size` bytes at the start of the image buffer, held by the file
// `name` in the current directory (the container, for an image that `origin` places in
// one). `stored.crc` is the CRC-32 that came with the image and is trusted, or 0 when none
// came: then the image must pass the cartridge header test and its CRC-32 is computed. The
// image's CRC is looked up in the table only when it is not `stored`'s looked-up one. A size outside the window is reported ("Unrecognized image size in %s\n")
// before anything else, and the buffer is not looked at. Split loose images are joined in
// list and scan runs. The image then goes to the rename step (rename, move, list and offload
// runs) and, in scan runs, to the scan listing.
//
// With --verify a CRC the table knows counts only when the image's size and SHA-1 confirm
// it (romdata/image_confirmation.h); a match they refute is an unknown image in every mode,
// reported as "%s: CRC-32 %08lx matches %s, but its size or SHA-1 differs\n" with the
// archive member's own name (the origin's) or, for a loose file, `name`. The bytes must
// then be in the buffer even when a CRC is given (see stored_crc_suffices): the CRC is
// computed from them, and a given CRC only spares the image the header test.
//
// In list and scan runs without --torrentzip, the SHA-1 is computed on a second thread
// while the walk reads on: the image is set aside (run/rom_buffer.h), and its message,
// rename step, report row and scan line wait (run/pending_output.h) until the digest is in
// and whatever the run writes next is about to be written. Their order in every output is
// the order of a run that waits.
//
// Answers the image's entry in the table (-1 when the table does not know it, --verify
// refuted it, or it was not identified at all); for an image whose digest is still under
// way, the entry its CRC found.
int identify_image(RunSettings& rs, const StoredCrc& stored, uint32_t size, const std::string& name,
                   const ImageOrigin& origin);

// Whether an archive member may be identified by the CRC its archive stores, without its
// bytes being read: when the table knows that CRC and the run neither verifies nor packs
// (--torrentzip in a rename run, which needs the bytes and names them by their own CRC).
bool stored_crc_suffices(const RunSettings& rs, const StoredCrc& stored);
// Under --verify (or when packing), a member that stored_crc_suffices would have spared is
// read instead. The
// CRC for identify_image then: `stored` where the table knows it, so that the image is
// spared the header test as it would have been without --verify; else none.
StoredCrc verified_member_crc(const RunSettings& rs, const StoredCrc& stored);

// Readies the image buffer for an image of `size` bytes held by `name`, before anything
// is read. A size outside the window is reported here (as identify_image reports it), so
// nothing is ever allocated, read or decompressed for what cannot be an image. Answers
// true when the buffer can take the image; when memory runs out, after the rom buffer's
// message. `member` is the archive member's name for the report ("" for a file as a whole).
bool prepare_image_buffer(RunSettings& rs, uint32_t size, const std::string& name, std::string_view member = {});

// Appends "\"%08lx %s\",\n" with the CRC and the name without its extension to the scan
// listing (opened on first use) and emits the same line.
void write_scan_line(RunSettings& rs, uint32_t crc, const std::string& name);
