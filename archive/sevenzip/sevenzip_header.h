// The parts of a 7z header this program reads itself: the streams (which packed data
// makes which folder, and the CRC-32 and size of every file in a folder) and the files
// (names, empty files, directories).
//
// libarchive decodes the members, but it does not hand out the CRC-32 the header stores
// for each file; list and rename runs identify a member by that CRC without decoding it,
// so the header is parsed here. Nothing here decodes member data or allocates by a size
// the header states: every count is checked against the bytes that would have to hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sevenzip {

struct Coder {
    std::vector<uint8_t> id;  // the method id, most significant byte first
    uint64_t in_streams = 1;
    uint64_t out_streams = 1;
    std::vector<uint8_t> properties;
};

struct BindPair {
    uint64_t in_index = 0;
    uint64_t out_index = 0;
};

// One folder: a chain of coders that turns one or more packed streams into one unpacked
// stream, which holds the data of one or more files back to back (a solid block).
struct Folder {
    std::vector<Coder> coders;
    std::vector<BindPair> bind_pairs;
    std::vector<uint64_t> packed_in_streams;  // coder in-streams fed by packed streams
    std::vector<uint64_t> out_sizes;          // one per coder out-stream
    std::optional<uint32_t> crc;              // of the unpacked stream
    uint64_t first_pack_stream = 0;           // index of its first packed stream
    uint64_t file_streams = 1;                // files in its unpacked stream

    // The size of the unpacked stream: that of the one out-stream no bind pair consumes.
    uint64_t unpacked_size() const;
};

struct Streams {
    uint64_t pack_position = 0;  // of the first packed stream, counted from offset 32
    std::vector<uint64_t> pack_sizes;
    std::vector<Folder> folders;
    // Every file stream, folder after folder.
    std::vector<uint64_t> stream_sizes;
    std::vector<std::optional<uint32_t>> stream_crcs;
};

struct Entry {
    std::string name;  // UTF-8, cut at its first zero
    uint64_t size = 0;
    std::optional<uint32_t> crc;
    bool has_stream = false;  // false: an empty file or a directory
    bool is_directory = false;
    int64_t folder = -1;  // the folder that holds its data, -1 for none
    uint64_t offset_in_folder = 0;
};

struct Header {
    Streams streams;
    std::vector<Entry> entries;
    // The largest memory (coder_memory, sevenzip_coders.h) a coder of the encoded header
    // states; 0 for a plain header. Set by the listing (sevenzip_listing.h).
    uint64_t header_memory = 0;
};

// The most members, and the most folders, a header may describe: bounds the memory its
// records take, whatever a small (or well-packed) header claims.
inline constexpr uint64_t MOST_SEVENZIP_ENTRIES = 1 << 18;

// What the top of a next header says it is.
enum class HeaderKind { PLAIN, ENCODED, DAMAGED };

// Parses a plain next header (starting at its SEVENZIP_HEADER byte). Answers false when
// the bytes are not a header this reader can follow; `header` is then unspecified.
bool parse_header(const uint8_t* bytes, size_t size, Header& header);

// Parses an encoded next header (starting at its SEVENZIP_ENCODED_HEADER byte): the
// streams that hold the packed header.
bool parse_encoded_header(const uint8_t* bytes, size_t size, Streams& streams);

HeaderKind header_kind(const uint8_t* bytes, size_t size);

}  // namespace sevenzip
