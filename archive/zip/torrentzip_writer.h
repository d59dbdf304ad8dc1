// Writing a one-member TorrentZip archive (torrentzip_format.h) over zlib's deflate.
//
// The archive is built in memory, field by field, so that no library's choices enter it:
//
//   local header (30 bytes) | member name | deflated data |
//   central directory header (46 bytes) | member name |
//   end record (22 bytes) | comment "TORRENTZIPPED-XXXXXXXX" (22 bytes)
//
// The same name and the same data give the same bytes on every host and with every zlib
// whose level-9 deflate emits the same stream (all of Debian's and mingw-w64's do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Builds the archive that holds `size` bytes of `data` as the one member `member_name`
// (stored exactly as given: no path conversion, no case change) and puts it in `archive`,
// replacing what it held. Answers false, with `archive` empty, when the name is empty or
// longer than 65,535 bytes, the data or the archive would pass the 4 GiB that a ZIP
// without ZIP64 can describe, or deflate fails (memory). `data` may be null when `size`
// is 0.
bool build_torrentzip(std::string_view member_name, const uint8_t* data, size_t size, std::vector<uint8_t>& archive);
