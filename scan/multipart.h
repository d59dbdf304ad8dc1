// Joining an image that is split over several files.
#pragma once

#include <cstdint>
#include <string>

struct RunSettings;

// The image's first part, `size` bytes, is at the start of the image buffer and its file
// is `name` in the current directory. Two kinds of split are joined:
//  - copier parts: the name holds "A.078" or "a.078" and begins with "SF" in either case;
//    the letter before ".078" counts the parts (SFGAMEA.078, SFGAMEB.078, ...);
//  - numbered parts: the name holds ".1"; its last character counts the parts (x.1, x.2).
// Every following part that exists is appended (a part whose size modulo 1,024 is 512
// starts with a 512-byte header that is skipped; a part of 512 bytes or less adds
// nothing), growing the buffer with its data kept when needed. "Scanning Multipart file
// %s\n" names the first part found and "len: %d\n" (standard output only) the size of
// each. The join ends at the first name that does not open as a regular file, and at a
// part larger than the image window's upper bound, which is not read: "Multipart file %s
// too large, join ends here\n" names it. When a part was joined, the joined image is
// written to "<base>.smd" in the current directory unless a file of that name exists
// already. Answers the joined size.
uint32_t join_multipart_image(RunSettings& rs, const std::string& name, uint32_t size);

// The name of the joined image for a first part `name` of the given kind.
std::string joined_image_name(const std::string& name, bool copier_parts);
