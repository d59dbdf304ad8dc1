// The fields that a TorrentZip archive fixes, shared by the writer and the checker.
//
// A TorrentZip archive is an ordinary ZIP archive (zip_format.h) in which every field that
// a writer may choose is fixed, so that the same members under the same names give the
// same bytes with any tool on any machine:
//
//   - members in case-insensitive name order: names compared after folding A-Z to a-z,
//     ties broken by the unfolded bytes;
//   - DOS time 0xBC00 (23:32:00) and DOS date 0x2198 (1996-12-24);
//   - general-purpose flags 0x0002 (deflate's "maximum compression"), 0x0802 when the
//     name needs the UTF-8 flag (it holds a byte above 0x7F and is valid UTF-8);
//   - method 8, raw deflate at level 9, window bits 15, memory level 8, default strategy,
//     the whole member deflated in one stream;
//   - version needed 20 (local and central), version made by 0 (both bytes);
//   - internal and external attributes 0, even where deflate takes the data for text;
//   - no extra fields, no member comments, no data descriptors; each local header right
//     after the previous member's data, the central directory right after the last;
//   - the archive comment "TORRENTZIPPED-" and the CRC-32 of the central directory's bytes
//     in eight upper-case hexadecimal digits, and nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torrentzip_format {

inline constexpr uint16_t DOS_TIME = 0xBC00;
inline constexpr uint16_t DOS_DATE = 0x2198;
inline constexpr uint16_t FLAGS = 0x0002;
inline constexpr uint16_t FLAGS_UTF8 = 0x0802;
inline constexpr uint16_t METHOD = 8;
inline constexpr uint16_t VERSION_NEEDED = 20;
inline constexpr uint16_t VERSION_MADE = 0;

inline constexpr int DEFLATE_LEVEL = 9;
inline constexpr int DEFLATE_WINDOW_BITS = 15;
inline constexpr int DEFLATE_MEMORY_LEVEL = 8;

inline constexpr std::string_view COMMENT_PREFIX = "TORRENTZIPPED-";
// The prefix and eight hexadecimal digits.
inline constexpr size_t COMMENT_LENGTH = 22;

// The general-purpose flags for a member named `name`.
uint16_t flags_for_name(std::string_view name);

// The archive comment for a central directory whose CRC-32 is `directory_crc`.
std::string comment_for(uint32_t directory_crc);

// True when `a` sorts before `b` in member order: the names with A-Z folded to a-z, ties
// by the bytes as they are.
bool member_name_before(std::string_view a, std::string_view b);

}  // namespace torrentzip_format
