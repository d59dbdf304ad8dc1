/*
 * Assembles archive blocks as byte vectors, from the marker to the end block. Each header is
 * written with a zero in its first two bytes, sealed with its CRC once the other fields are in
 * place, and only then followed by its data. make_archive joins the blocks in the order of the
 * entries.
 */
#include "archive/rar/rar_test_archive.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

#include "support/little_endian.h"

namespace rar_test {

namespace {

using testing_support::put_le16;
using testing_support::put_le32;

// Header CRC: the low 16 bits of the CRC-32 of the header from its type byte on.
void seal_header(Bytes& header, size_t header_length)
{
    // The first two bytes hold the CRC itself and are left out of it. Call this after the last
    // header field is written and before data is appended, as a later change to the header would
    // make the CRC stale.
    uint32_t crc = static_cast<uint32_t>(crc32(0, header.data() + 2, static_cast<uInt>(header_length - 2)));
    header[0] = static_cast<uint8_t>(crc);
    header[1] = static_cast<uint8_t>(crc >> 8);
}

}  // namespace

// An empty vector gives 0.
uint32_t crc_of(const Bytes& bytes)
{
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// `to` and `more` must be different vectors, since inserting a vector's own range into itself is
// undefined.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

TestEntry stored_entry(const std::string& name, const Bytes& content)
{
    TestEntry entry;
    entry.name = name;
    entry.packed = content;
    entry.unpacked_size = static_cast<uint32_t>(content.size());
    entry.crc = crc_of(content);
    entry.method = '0';
    return entry;
}

Bytes archive_start(uint16_t archive_flags)
{
    Bytes b = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    // Built apart from the marker because seal_header expects the CRC at index 0. The fields add
    // up to 2 + 1 + 2 + 2 + 2 + 4 = 13 bytes.
    Bytes main;
    put_le16(main, 0);
    main.push_back(0x73);
    put_le16(main, archive_flags);
    put_le16(main, 13);
    put_le16(main, 0);
    put_le32(main, 0);
    seal_header(main, main.size());
    append(b, main);
    return b;
}

// The fixed fields take 32 bytes and the name follows. Overrides change only the number written,
// not the bytes that follow, and the CRC covers the overridden value, so it still matches. Flags
// are written as given; HAS_DATA is not added here.
Bytes file_block(const TestEntry& e)
{
    Bytes h;
    size_t header_size = 32 + e.name.size();
    put_le16(h, 0);
    h.push_back(0x74);
    put_le16(h, e.flags);
    put_le16(h, static_cast<uint32_t>(e.header_size_field >= 0 ? e.header_size_field : header_size));
    put_le32(h, static_cast<uint32_t>(e.packed_size_field >= 0 ? e.packed_size_field : e.packed.size()));
    put_le32(h, e.unpacked_size);
    h.push_back(e.host_os);
    put_le32(h, e.crc);
    put_le32(h, e.file_time);
    h.push_back(e.unpack_version);
    h.push_back(e.method);
    put_le16(h, static_cast<uint32_t>(e.name_size_field >= 0 ? e.name_size_field : e.name.size()));
    put_le32(h, e.attributes);
    h.insert(h.end(), e.name.begin(), e.name.end());
    seal_header(h, h.size());
    append(h, e.packed);
    return h;
}

Bytes other_block(uint8_t type, const Bytes& extra, const Bytes& data, uint16_t flags)
{
    Bytes h;
    if (!data.empty()) {
        flags |= HAS_DATA;
    }
    // The size covers the header without its data: 3 bytes of `extra` with 5 of data give 7 + 4 +
    // 3 = 14. If the caller sets HAS_DATA with no data, the size field is still written, as 0.
    size_t header_size = 7 + ((flags & HAS_DATA) ? 4 : 0) + extra.size();
    put_le16(h, 0);
    h.push_back(type);
    put_le16(h, flags);
    put_le16(h, static_cast<uint32_t>(header_size));
    if (flags & HAS_DATA) {
        put_le32(h, static_cast<uint32_t>(data.size()));
    }
    append(h, extra);
    seal_header(h, h.size());
    append(h, data);
    return h;
}

Bytes end_block() { return other_block(0x7B, {}, {}, 0x4000); }

Bytes make_archive(const std::vector<TestEntry>& entries, uint16_t archive_flags, bool with_end)
{
    Bytes b = archive_start(archive_flags);
    for (const TestEntry& e : entries) {
        append(b, file_block(e));
    }
    if (with_end) {
        append(b, end_block());
    }
    return b;
}

}  // namespace rar_test
