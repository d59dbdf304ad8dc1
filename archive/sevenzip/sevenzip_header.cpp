/*
 * Turns the bytes of a 7z next header into stream, folder and entry records in one forward pass
 * over a shared ByteCursor. parse_header walks the top-level sections, while parse_encoded_header
 * expects a streams description alone; both rely on read_streams_info, whose helpers fill Streams
 * from pack sizes to folders to the files' sizes and checksums. read_files_info comes after that,
 * since it deals those file streams out to the entries. The bool helpers answer false on a
 * structure they cannot follow, and missing bytes show in the cursor's failed flag.
 */
#include "archive/sevenzip/sevenzip_header.h"

#include "archive/sevenzip/sevenzip_cursor.h"
#include "archive/sevenzip/sevenzip_format.h"

namespace sevenzip {

namespace {

// 7-Zip itself writes at most this many coders into a folder and streams into a coder;
// the bound keeps a header from describing a chain nobody can decode.
constexpr uint64_t MOST_CODERS = 64;
// Applied to each coder's own numbers and again to a folder's totals, so a folder's table of bound
// in-streams has at most 64 places.
constexpr uint64_t MOST_CODER_STREAMS = 64;
// A minimal folder takes 3 bytes of header, a minimal member a bit; a header of a few
// megabytes could so describe millions of them and the records would take gigabytes.
// No archive of cartridge images comes near this many; more are refused.
constexpr uint64_t MOST_FOLDERS = MOST_SEVENZIP_ENTRIES;
// Coders, bind pairs and packed-stream indices of all folders together, for the same
// reason: a few per folder of any real archive.
constexpr uint64_t MOST_FOLDER_RECORDS = 4 * MOST_FOLDERS;

// Bits run from the top of each byte down: 10 items take (10 + 7) / 8 = 2 bytes, and item 9 is
// mask 0x40 of the second. When bytes are missing the answer is an empty vector and the cursor is
// failed, so the result must not be indexed up to count until that is ruled out.
std::vector<bool> read_bits(ByteCursor& in, uint64_t count)
{
    const uint8_t* bytes = in.take((count + 7) / 8);
    std::vector<bool> bits;
    if (bytes == nullptr) {
        return bits;
    }
    bits.resize(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        bits[static_cast<size_t>(i)] = (bytes[i / 8] & (0x80 >> (i % 8))) != 0;
    }
    return bits;
}

// "AllAreDefined" and, when it is 0, one bit per item.
std::vector<bool> read_defined(ByteCursor& in, uint64_t count)
{
    // The all-defined case costs one byte whatever the count, so the caller must have bounded
    // count already. A failed cursor answers 0 here and so ends in the empty answer of read_bits.
    if (in.byte() != 0) {
        return std::vector<bool>(static_cast<size_t>(count), true);
    }
    return read_bits(in, count);
}

// Only defined items have four bytes in the header; the others stay nullopt. With 3 items and the
// bits 101, 8 bytes follow, for items 0 and 2. Either the result has count elements or the cursor
// is failed.
std::vector<std::optional<uint32_t>> read_digests(ByteCursor& in, uint64_t count)
{
    std::vector<bool> defined = read_defined(in, count);
    std::vector<std::optional<uint32_t>> crcs(defined.size());
    for (size_t i = 0; i < defined.size() && !in.failed(); ++i) {
        if (defined[i]) {
            crcs[i] = in.le32();
        }
    }
    if (crcs.size() != count) {
        in.fail();
    }
    return crcs;
}

bool read_pack_info(ByteCursor& in, Streams& streams)
{
    streams.pack_position = in.number();
    uint64_t count = in.count();
    // count() admits as many streams as there are bytes left; this fixed limit, 4 * 262144 =
    // 1048576, holds however long the header is.
    if (count > MOST_FOLDER_RECORDS) {
        return false;
    }
    for (;;) {
        uint8_t id = in.byte();
        // Asked before the id is looked at: a failed cursor answers 0, the value of SEVENZIP_END,
        // so a header cut off here would otherwise pass for a finished one.
        if (in.failed()) {
            return false;
        }
        if (id == SEVENZIP_END) {
            break;
        }
        if (id == SEVENZIP_SIZE) {
            // A repeated size list replaces the earlier one, so the final comparison with count
            // concerns a single list.
            streams.pack_sizes.clear();
            for (uint64_t i = 0; i < count && !in.failed(); ++i) {
                streams.pack_sizes.push_back(in.number());
            }
        } else if (id == SEVENZIP_CRC) {
            // The digests must be read to be passed over, because a property in this part states
            // no length to skip by.
            read_digests(in, count);  // the packed streams' own CRCs: libarchive's business
        } else {
            return false;
        }
    }
    return !in.failed() && streams.pack_sizes.size() == count;
}

// Reads one folder's coders, bind pairs and packed in-streams. The out_sizes are left at zero for
// read_unpack_info to fill, because the header lists them after the last folder. The records
// counter runs on across folders, so the caller passes the same one each time.
bool read_folder(ByteCursor& in, Folder& folder, uint64_t& records)
{
    uint64_t coder_count = in.count();
    if (coder_count == 0 || coder_count > MOST_CODERS) {
        return false;
    }
    records += coder_count;
    uint64_t total_in = 0;
    uint64_t total_out = 0;
    for (uint64_t i = 0; i < coder_count && !in.failed(); ++i) {
        uint8_t flags = in.byte();
        if ((flags & SEVENZIP_CODER_HAS_ALTERNATIVES) != 0) {
            return false;
        }
        Coder coder;
        size_t id_size = flags & SEVENZIP_CODER_ID_SIZE_MASK;
        if (const uint8_t* id = in.take(id_size)) {
            coder.id.assign(id, id + id_size);
        }
        if ((flags & SEVENZIP_CODER_IS_COMPLEX) != 0) {
            coder.in_streams = in.number();
            coder.out_streams = in.number();
            // Checked before the numbers are added up: 64 coders of at most 64 streams give 4096,
            // so neither total can wrap.
            if (coder.in_streams > MOST_CODER_STREAMS || coder.out_streams > MOST_CODER_STREAMS) {
                return false;
            }
        }
        if ((flags & SEVENZIP_CODER_HAS_PROPERTIES) != 0) {
            uint64_t size = in.count();
            if (const uint8_t* properties = in.take(size)) {
                coder.properties.assign(properties, properties + size);
            }
        }
        total_in += coder.in_streams;
        total_out += coder.out_streams;
        folder.coders.push_back(std::move(coder));
    }
    // total_out is compared with 0 first because total_out - 1 would wrap. All out-streams but one
    // are bound to an in-stream, so at least total_out - 1 in-streams are needed; with fewer, the
    // subtraction that gives packed would wrap too.
    if (in.failed() || total_out == 0 || total_in < total_out - 1 || total_in > MOST_CODER_STREAMS ||
        total_out > MOST_CODER_STREAMS) {
        return false;
    }
    records += total_in + total_out;
    if (records > MOST_FOLDER_RECORDS) {
        return false;
    }
    std::vector<bool> in_bound(static_cast<size_t>(total_in), false);
    for (uint64_t i = 0; i + 1 < total_out; ++i) {
        // Braces evaluate left to right, so the in-stream index is read first, as it is stored. As
        // plain function arguments the two reads would have no fixed order.
        BindPair pair{in.number(), in.number()};
        if (pair.in_index >= total_in || pair.out_index >= total_out) {
            return false;
        }
        in_bound[static_cast<size_t>(pair.in_index)] = true;
        folder.bind_pairs.push_back(pair);
    }
    // In-streams not fed by another coder take packed data. One coder with 4 in-streams and 1
    // out-stream plus three with 1 and 1 make 7 in and 4 out: 3 bind pairs, and 7 - 3 = 4 packed
    // streams.
    uint64_t packed = total_in - (total_out - 1);
    if (packed == 1) {
        // The index of a lone packed stream is not stored, so no byte is read for it: it is the
        // in-stream left unbound. With two in-streams and a pair that binds 0, it is 1.
        for (size_t i = 0; i < in_bound.size(); ++i) {
            if (!in_bound[i]) {
                folder.packed_in_streams.push_back(i);
                break;
            }
        }
        if (folder.packed_in_streams.empty()) {
            return false;
        }
    } else {
        for (uint64_t i = 0; i < packed && !in.failed(); ++i) {
            uint64_t index = in.number();
            if (index >= total_in) {
                return false;
            }
            folder.packed_in_streams.push_back(index);
        }
    }
    folder.out_sizes.assign(static_cast<size_t>(total_out), 0);
    return !in.failed();
}

bool read_unpack_info(ByteCursor& in, Streams& streams)
{
    if (in.byte() != SEVENZIP_FOLDER) {
        return false;
    }
    uint64_t count = in.count(3);
    if (count > MOST_FOLDERS || in.byte() != 0) {
        return false;  // too many, or kept in another stream (which 7-Zip never writes)
    }
    streams.folders.resize(static_cast<size_t>(count));
    uint64_t pack_stream = 0;
    uint64_t records = 0;
    for (Folder& folder : streams.folders) {
        if (!read_folder(in, folder, records)) {
            return false;
        }
        // Folders take the packed streams in order: three folders with 1, 4 and 1 of them start at
        // 0, 1 and 5.
        folder.first_pack_stream = pack_stream;
        pack_stream += folder.packed_in_streams.size();
    }
    // The pack part has to be read before this one, or pack_sizes is still empty and a folder with
    // packed streams is refused. A failed cursor answers 0, which is not the awaited id, and is
    // refused as well.
    if (pack_stream > streams.pack_sizes.size() || in.byte() != SEVENZIP_CODERS_UNPACK_SIZE) {
        return false;
    }
    for (Folder& folder : streams.folders) {
        for (uint64_t& size : folder.out_sizes) {
            size = in.number();
        }
    }
    for (;;) {
        uint8_t id = in.byte();
        if (in.failed()) {
            return false;
        }
        if (id == SEVENZIP_END) {
            return true;
        }
        if (id != SEVENZIP_CRC) {
            return false;
        }
        std::vector<std::optional<uint32_t>> crcs = read_digests(in, count);
        // crcs is either as long as the folder list or empty after a failed read, so the index
        // stays in range; the next turn of the loop notices the failure.
        for (size_t i = 0; i < crcs.size(); ++i) {
            streams.folders[i].crc = crcs[i];
        }
    }
}

// One file stream per folder, with the folder's size and CRC: what an archive without
// a substreams description means.
void one_stream_per_folder(Streams& streams)
{
    streams.stream_sizes.clear();
    streams.stream_crcs.clear();
    for (Folder& folder : streams.folders) {
        folder.file_streams = 1;
        streams.stream_sizes.push_back(folder.unpacked_size());
        streams.stream_crcs.push_back(folder.crc);
    }
}

// Divides each folder's unpacked stream among its files, so the folders and their sizes must be
// read already. Numbers, sizes and checksums are optional but come in that order, and id holds the
// first property not handled yet.
bool read_substreams_info(ByteCursor& in, Streams& streams, uint64_t header_size)
{
    for (Folder& folder : streams.folders) {
        folder.file_streams = 1;
    }
    uint8_t id = in.byte();
    if (id == SEVENZIP_NUM_UNPACK_STREAM) {
        uint64_t total = 0;
        for (Folder& folder : streams.folders) {
            folder.file_streams = in.number();
            // A huge number could wrap the total, but file_streams is also tested by itself below,
            // so such a number is refused anyway.
            total += folder.file_streams;
            // Every stream but a folder's last needs a size of at least one byte, and every
            // stream is a member's, of which there are at most so many.
            if (folder.file_streams > header_size || total > header_size + streams.folders.size() ||
                total > MOST_SEVENZIP_ENTRIES) {
                return false;
            }
        }
        id = in.byte();
    }
    streams.stream_sizes.clear();
    // Sizes may be left out as long as no folder holds more than one stream, since a single stream
    // is as large as its folder.
    bool sizes_given = id == SEVENZIP_SIZE;
    for (const Folder& folder : streams.folders) {
        if (folder.file_streams == 0) {
            continue;
        }
        uint64_t unpacked = folder.unpacked_size();
        uint64_t sum = 0;
        for (uint64_t i = 0; i + 1 < folder.file_streams; ++i) {
            if (!sizes_given) {
                return false;
            }
            uint64_t size = in.number();
            // Comparing with what is left, rather than adding first, cannot overflow and keeps the
            // last stream's size from wrapping below zero.
            if (in.failed() || size > unpacked - sum) {
                return false;
            }
            sum += size;
            streams.stream_sizes.push_back(size);
        }
        // The last size is not stored but derived: a folder of 100 bytes with 3 streams lists 30
        // and 50, which leaves 20.
        streams.stream_sizes.push_back(unpacked - sum);
    }
    if (sizes_given) {
        // Without a size list, id already holds the property that follows, and reading again would
        // lose it.
        id = in.byte();
    }
    streams.stream_crcs.assign(streams.stream_sizes.size(), std::nullopt);
    if (id == SEVENZIP_CRC) {
        // The header leaves out the checksum of a stream that is its folder's only one when the
        // folder has its own. Folders of 1 stream with a CRC, 3 streams, and 1 without a CRC need
        // 0 + 3 + 1 = 4 digests for 5 streams, hence the separate indices below.
        uint64_t unknown = 0;
        for (const Folder& folder : streams.folders) {
            if (!(folder.file_streams == 1 && folder.crc)) {
                unknown += folder.file_streams;
            }
        }
        std::vector<std::optional<uint32_t>> crcs = read_digests(in, unknown);
        // Must come before the loop: after a failed read crcs can be empty, and the loop indexes
        // it up to unknown.
        if (in.failed()) {
            return false;
        }
        size_t next_crc = 0;
        size_t stream = 0;
        for (const Folder& folder : streams.folders) {
            if (folder.file_streams == 1 && folder.crc) {
                streams.stream_crcs[stream++] = folder.crc;
                continue;
            }
            for (uint64_t i = 0; i < folder.file_streams; ++i) {
                streams.stream_crcs[stream++] = crcs[next_crc++];
            }
        }
        id = in.byte();
    } else {
        // With no digests listed, a folder's CRC serves its file only when that file is alone in
        // it. For several files it covers their joined data, so theirs stay nullopt.
        size_t stream = 0;
        for (const Folder& folder : streams.folders) {
            if (folder.file_streams == 1) {
                streams.stream_crcs[stream] = folder.crc;
            }
            stream += static_cast<size_t>(folder.file_streams);
        }
    }
    return !in.failed() && id == SEVENZIP_END;
}

// Each part's reader consumes its own SEVENZIP_END, so the one met here closes the whole
// description.
bool read_streams_info(ByteCursor& in, Streams& streams, uint64_t header_size)
{
    bool substreams_read = false;
    for (;;) {
        uint8_t id = in.byte();
        if (in.failed()) {
            return false;
        }
        bool ok = true;
        if (id == SEVENZIP_END) {
            break;
        } else if (id == SEVENZIP_PACK_INFO) {
            ok = read_pack_info(in, streams);
        } else if (id == SEVENZIP_UNPACK_INFO) {
            ok = read_unpack_info(in, streams);
        } else if (id == SEVENZIP_SUBSTREAMS_INFO) {
            ok = read_substreams_info(in, streams, header_size);
            substreams_read = true;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // Waits for the end of the loop, when the folders have the sizes and checksums that are
    // copied.
    if (!substreams_read) {
        one_stream_per_folder(streams);
    }
    return true;
}

// Each byte after the first carries six bits: U+20AC becomes E2 82 AC. Codes are expected to be at
// most 0x10FFFF, the largest a surrogate pair can give.
void append_utf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One zero-terminated UTF-16LE name, as UTF-8; a lone surrogate becomes U+FFFD.
bool read_name(ByteCursor& in, std::string& name)
{
    for (;;) {
        const uint8_t* unit = in.take(2);
        if (unit == nullptr) {
            return false;
        }
        uint32_t code = unit[0] | (unit[1] << 8);
        if (code == 0) {
            return true;
        }
        // The remaining() test means the second take cannot answer null. A high surrogate with
        // nothing after it falls to the branch for lone ones.
        if (code >= 0xD800 && code <= 0xDBFF && in.remaining() >= 2) {
            const uint8_t* low = in.take(2);
            uint32_t second = low[0] | (low[1] << 8);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
            } else {
                // The second unit is already consumed, so it is dealt with here: the first becomes
                // U+FFFD, then a zero still ends the name and an ordinary character is kept.
                append_utf8(name, 0xFFFD);
                if (second == 0) {
                    return true;
                }
                code = second >= 0xD800 && second <= 0xDFFF ? 0xFFFD : second;
            }
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        append_utf8(name, code);
    }
}

// What the file properties say, gathered before entries are built. A vector stays empty when its
// property is absent, so readers check the index against its size.
struct FileProperties {
    std::vector<bool> empty_stream;
    // Indexed by position among the members without a stream, not by member number.
    std::vector<bool> empty_file;
    std::vector<std::string> names;
    std::vector<std::optional<uint32_t>> attributes;
};

bool read_file_property(uint64_t type, ByteCursor& in, uint64_t file_count, FileProperties& files)
{
    if (type == SEVENZIP_EMPTY_STREAM) {
        files.empty_stream = read_bits(in, file_count);
    } else if (type == SEVENZIP_EMPTY_FILE) {
        // The number of bits is that of the empty-stream marks read so far, so that property has
        // to come first.
        uint64_t empty = 0;
        for (bool bit : files.empty_stream) {
            empty += bit ? 1 : 0;
        }
        files.empty_file = read_bits(in, empty);
    } else if (type == SEVENZIP_NAME) {
        if (in.byte() != 0) {
            return false;
        }
        // Tested before the vector is sized, because a string object takes far more memory than
        // the two bytes that back it.
        if (file_count > in.remaining() / 2) {
            return false;  // each name takes at least its zero
        }
        files.names.assign(static_cast<size_t>(file_count), std::string());
        for (std::string& name : files.names) {
            if (!read_name(in, name)) {
                return false;
            }
        }
    } else if (type == SEVENZIP_WIN_ATTRIBUTES) {
        std::vector<bool> defined = read_defined(in, file_count);
        if (in.byte() != 0) {
            return false;
        }
        // As with checksums, values follow for the defined members alone.
        files.attributes.assign(defined.size(), std::nullopt);
        for (size_t i = 0; i < defined.size(); ++i) {
            if (defined[i]) {
                files.attributes[i] = in.le32();
            }
        }
    }
    // Times, comments and the like: their size lets them be passed over.
    return !in.failed();
}

bool read_files_info(ByteCursor& in, Header& header)
{
    const Streams& streams = header.streams;
    // Each file either takes a stream or is marked in the empty-stream bits.
    uint64_t file_count = in.number();
    if (file_count > MOST_SEVENZIP_ENTRIES || file_count > streams.stream_sizes.size() + 8 * in.remaining()) {
        return false;
    }
    FileProperties files;
    for (;;) {
        uint64_t type = in.number();
        if (in.failed()) {
            return false;
        }
        if (type == SEVENZIP_END) {
            break;
        }
        // The sub-cursor confines a property to its stated length, and the outer cursor is already
        // past it, so unknown types and unread leftovers do not disturb the next property.
        ByteCursor property = in.sub_cursor(in.number());
        if (in.failed() || !read_file_property(type, property, file_count, files)) {
            return false;
        }
    }
    uint64_t empty_streams = 0;
    for (bool bit : files.empty_stream) {
        empty_streams += bit ? 1 : 0;
    }
    // The bits number file_count or none at all, so the subtraction cannot wrap. With 5 files and
    // 2 marked, exactly 3 streams must exist.
    if (file_count - empty_streams != streams.stream_sizes.size()) {
        return false;  // every stream belongs to one file, every other file is empty
    }
    header.entries.resize(static_cast<size_t>(file_count));
    // Members take streams in order while the folder position follows along. Folders with 2, 0 and
    // 1 streams of sizes 10, 20 and 5 give folder 0 at offset 0, folder 0 at offset 10, then
    // folder 2 at offset 0; the empty folder is passed because 0 taken equals its 0 streams.
    size_t stream = 0;
    size_t folder = 0;
    uint64_t taken_from_folder = 0;
    uint64_t offset = 0;
    size_t empty_index = 0;
    for (size_t i = 0; i < header.entries.size(); ++i) {
        Entry& entry = header.entries[i];
        if (i < files.names.size()) {
            const std::string& name = files.names[i];
            entry.name = name.substr(0, name.find('\0'));
        }
        bool empty_stream = i < files.empty_stream.size() && files.empty_stream[i];
        if (empty_stream) {
            // With three members, empty-stream bits 101 and empty-file bits 01, the first is a
            // directory and the third an empty file. A member without a stream and without the
            // second mark counts as a directory.
            bool empty_file = empty_index < files.empty_file.size() && files.empty_file[empty_index];
            ++empty_index;
            entry.is_directory = !empty_file;
        } else {
            // Folders whose streams are all taken (or that hold none) are passed.
            while (folder < streams.folders.size() && taken_from_folder == streams.folders[folder].file_streams) {
                ++folder;
                taken_from_folder = 0;
                offset = 0;
            }
            if (folder >= streams.folders.size()) {
                return false;
            }
            if (stream >= streams.stream_sizes.size()) {
                return false;
            }
            entry.has_stream = true;
            entry.size = streams.stream_sizes[stream];
            entry.crc = streams.stream_crcs[stream];
            entry.folder = static_cast<int64_t>(folder);
            entry.offset_in_folder = offset;
            offset += entry.size;
            ++stream;
            ++taken_from_folder;
        }
        // The attribute can only add the directory mark; its absence does not undo one set above.
        if (i < files.attributes.size() && files.attributes[i] &&
            (*files.attributes[i] & SEVENZIP_ATTRIBUTE_DIRECTORY) != 0) {
            entry.is_directory = true;
        }
    }
    return stream == streams.stream_sizes.size();
}

}  // namespace

// Searches for the first out-stream that no bind pair names. With out_sizes 100 and 120 and a pair
// whose out_index is 0, the answer is 120. It is 0 when there is no such out-stream.
uint64_t Folder::unpacked_size() const
{
    uint64_t out_index = 0;
    for (uint64_t size : out_sizes) {
        bool bound = false;
        for (const BindPair& pair : bind_pairs) {
            bound = bound || pair.out_index == out_index;
        }
        if (!bound) {
            return size;
        }
        ++out_index;
    }
    return 0;
}

// Looks at the first byte alone, so PLAIN does not promise that parse_header will succeed.
HeaderKind header_kind(const uint8_t* bytes, size_t size)
{
    if (size == 0) {
        return HeaderKind::DAMAGED;
    }
    if (bytes[0] == SEVENZIP_HEADER) {
        return HeaderKind::PLAIN;
    }
    return bytes[0] == SEVENZIP_ENCODED_HEADER ? HeaderKind::ENCODED : HeaderKind::DAMAGED;
}

bool parse_header(const uint8_t* bytes, size_t size, Header& header)
{
    ByteCursor in(bytes, size);
    // Clears what an earlier parse left, since the readers below append to some of these lists.
    header = Header();
    if (in.byte() != SEVENZIP_HEADER) {
        return false;
    }
    // Sections are optional but their order is fixed: id is read ahead, and one out of place
    // matches no later test and fails the final comparison with SEVENZIP_END.
    uint8_t id = in.byte();
    if (id == SEVENZIP_ARCHIVE_PROPERTIES) {
        for (;;) {
            uint64_t type = in.number();
            // The failure test also ends the loop on a truncated header; the failed flag persists
            // and the last line refuses the header.
            if (in.failed() || type == 0) {
                break;
            }
            in.take(in.number());
        }
        id = in.byte();
    }
    if (id == SEVENZIP_ADDITIONAL_STREAMS_INFO) {
        // Parsed into a local and dropped, because reading the section is how its end is found.
        Streams additional;
        if (!read_streams_info(in, additional, size)) {
            return false;
        }
        id = in.byte();
    }
    if (id == SEVENZIP_MAIN_STREAMS_INFO) {
        if (!read_streams_info(in, header.streams, size)) {
            return false;
        }
        id = in.byte();
    }
    if (id == SEVENZIP_FILES_INFO) {
        if (!read_files_info(in, header)) {
            return false;
        }
        id = in.byte();
    }
    return !in.failed() && id == SEVENZIP_END;
}

bool parse_encoded_header(const uint8_t* bytes, size_t size, Streams& streams)
{
    ByteCursor in(bytes, size);
    streams = Streams();
    if (in.byte() != SEVENZIP_ENCODED_HEADER) {
        return false;
    }
    // No further id is read, as the description's own end closes an encoded header. Without a
    // folder there would be no coder to unpack the real header with.
    return read_streams_info(in, streams, size) && !streams.folders.empty();
}

}  // namespace sevenzip
