// Fuzz target for the 7z header parser alone, without a file or any decoding: the input
// is taken as a next header, plain or encoded. Whatever it holds, the parse must stay
// within the input and allocate only what the input can back, and what it answers must
// hang together (every member with data in a folder that exists, within its block).
#include <cstddef>
#include <cstdint>

#include "archive/sevenzip/sevenzip_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) {
        return 0;
    }
    sevenzip::Header header;
    if (sevenzip::parse_header(data, size, header)) {
        for (const sevenzip::Entry& entry : header.entries) {
            if (entry.has_stream) {
                if (entry.folder < 0 || static_cast<size_t>(entry.folder) >= header.streams.folders.size()) {
                    __builtin_trap();
                }
                uint64_t block = header.streams.folders[static_cast<size_t>(entry.folder)].unpacked_size();
                if (entry.offset_in_folder > block || entry.size > block - entry.offset_in_folder) {
                    __builtin_trap();
                }
            } else if (entry.folder != -1 || entry.size != 0) {
                __builtin_trap();
            }
        }
    }
    sevenzip::Streams streams;
    sevenzip::parse_encoded_header(data, size, streams);
    return 0;
}
