// Raw inflate of one deflated ZIP member, straight from the archive file into the caller's
// buffer, over zlib (window bits -15: a 32 KiB window, no zlib header or trailer).
#pragma once

#include <cstdint>

#include "platform/file_reader.h"

// Inflates the `compressed_size` bytes that start at `data_offset` in `file` into `dest`,
// which holds `uncompressed_size` bytes; zlib is never given more output space than that,
// so an entry that would inflate to more cannot write past `dest`. The input is read in
// blocks of at most 32 KiB; after the last block one zero byte of the reader's own is
// offered as well (older inflate code may need to look one byte ahead at the very end).
// Answers true only when the deflate stream ends, the whole `compressed_size` has been
// read and exactly `uncompressed_size` bytes came out. A `compressed_size` of 0, a short
// read, a data error or a size mismatch answer false.
// Not reentrant: one inflate state and one input block serve every member of the run, the
// state reset between members.
bool inflate_zip_member(platform::FileReader& file, int64_t data_offset, uint32_t compressed_size, uint8_t* dest,
                        uint32_t uncompressed_size);

// Number of inflate_zip_member runs since the program started. Lets tests show that a
// walk which only lists the directory never decompresses anything. A test seam: only test
// builds (ZARN_TEST_SEAMS) count and define it, never the shipped program.
uint64_t zip_inflate_count();
