/*
 * Builds ZIP archives in memory, sound ones or ones with chosen fields falsified. build_zip writes
 * the local parts before the directory, because the directory needs the offsets, sizes and CRCs
 * gathered on the way, and the end record after both. An optional size, length, count or offset
 * that a test sets replaces just the stated number; the bytes written stay the same, which is how
 * a header comes to contradict its data. The data generators depend on nothing but size and seed,
 * so each run sees the same input.
 */
#include "archive/zip/zip_test_writer.h"

#include <random>
#include <stdexcept>
#include <zlib.h>

#include "support/little_endian.h"

namespace {

using testing_support::put_le16;
using testing_support::put_le32;

void put_bytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void put_text(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Bit 3 of the general purpose flags says that CRC and sizes follow the data in a descriptor.
uint16_t flags_of(const TestMember& member) { return member.data_descriptor ? 0x0008 : 0; }

// zlib gives 0 for a null buffer, which is also the CRC-32 of no data, so empty members need no
// special case.
uint32_t crc_of(const Bytes& data)
{
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

}  // namespace

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

TestMember stored(const std::string& name, const Bytes& data)
{
    TestMember member;
    member.name = name;
    member.data = data;
    return member;
}

TestMember deflated(const std::string& name, const Bytes& data)
{
    TestMember member = stored(name, data);
    member.deflate = true;
    return member;
}

Bytes one_member_zip(const TestMember& member)
{
    TestArchive archive;
    archive.members.push_back(member);
    return build_zip(archive);
}

// Keeps the low 8 bits of each draw. The C++ standard fixes the sequence of std::mt19937, so a
// seed gives the same bytes on any platform.
Bytes random_bytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes data(size);
    for (uint8_t& byte : data) {
        byte = static_cast<uint8_t>(generator());
    }
    return data;
}

// Each byte is one of the letters A to H, moved on by 0, 1 or 2 according to its block of 64: byte
// 130 is in block 2 and so lies between C and J. The data therefore never contains 'P', the first
// byte of ZIP signatures.
Bytes sample_data(size_t size, uint32_t seed)
{
    Bytes data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly a small alphabet with runs, so deflate finds matches and literals.
        data[i] = static_cast<uint8_t>("ABCDEFGH"[(state >> 16) & 7] + ((i / 64) % 3));
    }
    return data;
}

Bytes deflate_raw(const Bytes& data)
{
    z_stream stream{};
    // Negative window bits make zlib emit bare deflate data without its own header and checksum,
    // the form ZIP members hold.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // Room for the worst case, so a single call with Z_FINISH must end the stream; any other
    // result is an error.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        deflateEnd(&stream);
        throw std::runtime_error("deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Gives the fixed 22 bytes only: comment_length is merely stated, and the caller appends any
// comment. Both entry counts get the same value.
Bytes end_record_bytes(uint16_t entries, uint32_t dir_size, uint32_t dir_offset, uint16_t comment_length)
{
    Bytes out;
    put_le32(out, 0x06054B50);
    put_le16(out, 0);
    put_le16(out, 0);
    put_le16(out, entries);
    put_le16(out, entries);
    put_le32(out, dir_size);
    put_le32(out, dir_offset);
    put_le16(out, comment_length);
    return out;
}

Bytes build_zip(const TestArchive& archive)
{
    Bytes out = archive.leading;
    std::vector<uint32_t> local_offsets;
    std::vector<Bytes> payloads;
    std::vector<uint32_t> crcs;  // once per member: the directory may list one many times
    for (const TestMember& member : archive.members) {
        Bytes payload = member.deflate ? deflate_raw(member.data) : member.data;
        // An overridden method changes the label alone; the payload is still made according to
        // member.deflate.
        uint16_t method = member.method.value_or(member.deflate ? 8 : 0);
        local_offsets.push_back(static_cast<uint32_t>(out.size()));
        uint32_t crc = member.crc.value_or(crc_of(member.data));
        uint32_t compressed_size = member.compressed_size.value_or(static_cast<uint32_t>(payload.size()));
        uint32_t uncompressed_size = member.uncompressed_size.value_or(static_cast<uint32_t>(member.data.size()));
        put_le32(out, 0x04034B50);
        put_le16(out, member.version_needed.value_or(member.deflate ? 20 : 10));
        put_le16(out, flags_of(member));
        put_le16(out, method);
        put_le16(out, 0);  // time
        put_le16(out, 0x21);  // date 1980-01-01
        // With a descriptor the local header states zeros here, and the values follow the payload
        // and stand in the directory.
        put_le32(out, member.data_descriptor ? 0 : crc);
        put_le32(out, member.data_descriptor ? 0 : compressed_size);
        put_le32(out, member.data_descriptor ? 0 : uncompressed_size);
        put_le16(out, member.local_name_length.value_or(static_cast<uint16_t>(member.name.size())));
        put_le16(out, member.local_extra_length.value_or(static_cast<uint16_t>(member.local_extra.size())));
        put_text(out, member.name);
        put_bytes(out, member.local_extra);
        put_bytes(out, payload);
        if (member.data_descriptor) {
            put_le32(out, 0x08074B50);
            put_le32(out, crc);
            put_le32(out, compressed_size);
            put_le32(out, uncompressed_size);
        }
        put_bytes(out, member.gap_after);
        payloads.push_back(std::move(payload));
        crcs.push_back(crc);
    }

    // Holds member indexes, which must be valid but may repeat or leave some out: {1, 1} lists the
    // second member twice. Empty means each member once, in writing order.
    std::vector<size_t> order = archive.central_order;
    if (order.empty()) {
        for (size_t i = 0; i < archive.members.size(); ++i) {
            order.push_back(i);
        }
    }
    uint32_t dir_offset = static_cast<uint32_t>(out.size());
    for (size_t i : order) {
        const TestMember& member = archive.members[i];
        put_le32(out, 0x02014B50);
        out.push_back(20);  // made by 2.0
        out.push_back(3);   // on Unix
        // The directory writes the 16-bit version field as two bytes, version and system, where
        // the local header writes one number.
        out.push_back(member.version_needed.value_or(member.deflate ? 20 : 10));
        out.push_back(member.os_needed);
        put_le16(out, flags_of(member));
        put_le16(out, member.method.value_or(member.deflate ? 8 : 0));
        put_le16(out, 0);
        put_le16(out, 0x21);
        // Indexed by member, not by position in the directory, as are the payloads and local
        // offsets.
        put_le32(out, crcs[i]);
        put_le32(out, member.compressed_size.value_or(static_cast<uint32_t>(payloads[i].size())));
        put_le32(out, member.uncompressed_size.value_or(static_cast<uint32_t>(member.data.size())));
        put_le16(out, member.central_name_length.value_or(static_cast<uint16_t>(member.name.size())));
        put_le16(out, static_cast<uint32_t>(member.central_extra.size()));
        put_le16(out, static_cast<uint32_t>(member.central_comment.size()));
        put_le16(out, member.disk_start);
        put_le16(out, 0);
        put_le32(out, 0x81A40000);  // -rw-r--r--
        put_le32(out, member.local_header_offset.value_or(local_offsets[i]));
        put_text(out, member.name);
        put_bytes(out, member.central_extra);
        put_bytes(out, member.central_comment);
    }
    uint32_t dir_size = static_cast<uint32_t>(out.size()) - dir_offset;

    uint16_t count = static_cast<uint16_t>(order.size());
    put_le32(out, 0x06054B50);
    put_le16(out, archive.this_disk);
    put_le16(out, archive.dir_start_disk);
    // Both counts default to the number of directory headers, so a member listed twice counts
    // twice.
    put_le16(out, archive.entries_this_disk.value_or(count));
    put_le16(out, archive.entries_total.value_or(count));
    put_le32(out, archive.dir_size.value_or(dir_size));
    put_le32(out, archive.dir_offset.value_or(dir_offset));
    put_le16(out, archive.comment_length.value_or(static_cast<uint16_t>(archive.comment.size())));
    put_text(out, archive.comment);
    put_bytes(out, archive.trailing);
    return out;
}
