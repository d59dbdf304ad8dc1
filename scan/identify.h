// Identification of one image, whatever file it came from.
#pragma once

#include <cstdint>
#include <string>

#include "rename/image_origin.h"

struct RunSettings;

// The size window of cartridge images, in bytes.
inline constexpr uint32_t IMAGE_SIZE_MIN = 8192;
inline constexpr uint32_t IMAGE_SIZE_MAX = 525312;  // 0x80400

inline bool image_size_in_window(uint64_t size) { return size >= IMAGE_SIZE_MIN && size <= IMAGE_SIZE_MAX; }

// Identifies the image of `size` bytes at the start of the image buffer, held by the file
// `name` in the current directory (the container, for an image that `origin` places in
// one). `crc` is the CRC-32 that
// came with the image (from an archive directory or a gzip trailer) and is trusted, or 0
// when none came: then the image must pass the cartridge header test and its CRC-32 is
// computed. A size outside the window is reported ("Unrecognized image size in %s\n")
// before anything else, and the buffer is not looked at. Split loose images are joined in
// list and scan runs. The image then goes to the rename step (rename, move, list and offload
// runs) and, in scan runs, to the scan listing.
//
// With --verify a CRC the table knows counts only when the image's size and SHA-1 confirm
// it (romdata/image_confirmation.h); a match they refute is an unknown image in every mode,
// reported as "%s: CRC-32 %08lx matches %s, but its size or SHA-1 differs\n" with the
// archive member's own name (RunSettings::member_name) or, for a loose file, `name`. The
// bytes must then be in the buffer even when `crc` is given (see stored_crc_suffices): the
// CRC is computed from them, and a given CRC only spares the image the header test.
void identify_image(RunSettings& rs, uint32_t crc, uint32_t size, const std::string& name, const ImageOrigin& origin);

// Whether an archive member may be identified by the CRC its archive stores, without its
// bytes being read: when the table knows that CRC and the run neither verifies nor packs
// (--torrentzip in a rename run, which needs the bytes and names them by their own CRC).
bool stored_crc_suffices(const RunSettings& rs, uint32_t crc);
// Under --verify (or when packing), a member that stored_crc_suffices would have spared is
// read instead. The
// CRC for identify_image then: the stored `crc` where the table knows it, so that the image
// is spared the header test as it would have been without --verify; else 0.
uint32_t verified_member_crc(const RunSettings& rs, uint32_t crc);

// Readies the image buffer for an image of `size` bytes held by `name`, before anything
// is read. A size outside the window is reported here (as identify_image reports it), so
// nothing is ever allocated, read or decompressed for what cannot be an image. Answers
// true when the buffer can take the image; when memory runs out, after the rom buffer's
// message.
bool prepare_image_buffer(RunSettings& rs, uint32_t size, const std::string& name);

// Appends "\"%08lx %s\",\n" with the CRC and the name without its extension to the scan
// listing (opened on first use) and emits the same line.
void write_scan_line(RunSettings& rs, uint32_t crc, const std::string& name);
