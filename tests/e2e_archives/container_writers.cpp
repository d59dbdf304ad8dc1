/*
 * Turns a list of member descriptions into the bytes of one ZIP, RAR, gzip or 7z archive.
 * pack_members chooses the writer by kind; ZIP and RAR take a stated size or CRC before the
 * archive is laid out, while gzip and 7z have it written over finished bytes. Ask kind_available
 * before packing a 7z, because a build without 7z gives back no bytes instead of an error.
 */
#include "container_writers.h"

#include "support/crc_forge.h"
#include "support/images.h"

#include <map>

#include "archive/rar/rar_test_archive.h"
#include "zip_test_writer.h"
#if ZARN_7Z
#include "sevenzip_test_archives.h"
#endif

namespace testing_support {

namespace {

// Writes over four existing bytes, lowest first: 0x11223344 is laid down as 44 33 22 11. The
// string must already reach at + 4, since indexing does not grow it.
void put_le32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

std::vector<uint8_t> zip_of(const std::vector<PackedMember>& members)
{
    TestArchive archive;
    for (const PackedMember& packed : members) {
        TestMember m;
        m.name = packed.name;
        m.data = packed.data;
        m.deflate = !packed.data.empty();
        m.uncompressed_size = packed.stated_size;
        m.crc = packed.stated_crc;
        archive.members.push_back(m);
    }
    return build_zip(archive);
}

std::vector<uint8_t> rar_of(const std::vector<PackedMember>& members)
{
    std::vector<rar_test::TestEntry> entries;
    for (const PackedMember& packed : members) {
        rar_test::TestEntry entry = rar_test::stored_entry(packed.name, packed.data);
        // Only the header fields change: the packed data keeps its true length, so 16,384 bytes
        // can sit behind a stated size of 0x40000000.
        entry.unpacked_size = packed.stated_size.value_or(entry.unpacked_size);
        entry.crc = packed.stated_crc.value_or(entry.crc);
        entries.push_back(entry);
    }
    return rar_test::make_archive(entries);
}

std::vector<uint8_t> gzip_file_of(const PackedMember& member)
{
    std::string gz = gzip_of(member.data);
    // The trailer: CRC-32, then the size, both little-endian.
    if (member.stated_crc) {
        // Offsets count from the end because the deflated length varies: in a 100-byte file the
        // CRC is at 92 to 95 and the size at 96 to 99.
        put_le32(gz, gz.size() - 8, *member.stated_crc);
    }
    if (member.stated_size) {
        put_le32(gz, gz.size() - 4, *member.stated_size);
    }
    return std::vector<uint8_t>(gz.begin(), gz.end());
}

#if ZARN_7Z
std::vector<uint8_t> sevenzip_of(const std::vector<PackedMember>& members)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const PackedMember& packed : members) {
        // The map sorts by name and keeps one entry per name, so the order of the list is lost and
        // a repeated name keeps its last data.
        files[packed.name] = packed.data;
    }
    std::vector<uint8_t> archive = sevenzip_testing::make_7z(files, "-mhc=off");
    auto bytes_of = [](uint32_t value) {
        return std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    };
    // The header states each size and CRC once: the first occurrence is the member's.
    for (const PackedMember& packed : members) {
        if (packed.stated_size || packed.stated_crc) {
            archive = sevenzip_testing::patch_plain_header(archive, [&](std::vector<uint8_t>& header) {
                if (packed.stated_size) {
                    // 7z numbers vary in length, so the header may grow here: 16384 takes three
                    // bytes, 0x7FFFFFFF five. A CRC is a plain four bytes.
                    sevenzip_testing::replace_first(header, sevenzip_testing::encode_number(packed.data.size()),
                                                    sevenzip_testing::encode_number(*packed.stated_size));
                }
                if (packed.stated_crc) {
                    sevenzip_testing::replace_first(header, bytes_of(crc32_of(packed.data)),
                                                    bytes_of(*packed.stated_crc));
                }
            });
        }
    }
    return archive;
}
#endif

}  // namespace

bool kind_available(ContainerKind kind)
{
    if (kind != ContainerKind::SEVENZIP) {
        return true;
    }
#if ZARN_7Z
    return sevenzip_testing::seven_zip_available();
#else
    return false;
#endif
}

std::vector<uint8_t> pack_members(ContainerKind kind, const std::vector<PackedMember>& members)
{
    switch (kind) {
    case ContainerKind::ZIP:
        return zip_of(members);
    case ContainerKind::RAR:
        return rar_of(members);
    case ContainerKind::GZIP:
        // front() on an empty list would be undefined, so no members gives no bytes.
        return members.empty() ? std::vector<uint8_t>{} : gzip_file_of(members.front());
    case ContainerKind::SEVENZIP:
#if ZARN_7Z
        return sevenzip_of(members);
#else
        return {};
#endif
    }
    return {};
}

std::string gzip_of(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = gzip_bytes(data);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_support
