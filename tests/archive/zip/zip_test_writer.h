// A small ZIP writer for tests: builds archives in memory, stored or deflated, with every
// header field open to being set wrong on purpose, so that each damage the reader must
// survive can be made from a few lines of a test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct TestMember {
    std::string name;
    Bytes data;
    bool deflate = false;

    // Central directory fields; unset ones follow from the data.
    std::optional<uint16_t> method;
    std::optional<uint8_t> version_needed;  // 10 stored, 20 deflated
    uint8_t os_needed = 0;
    uint16_t disk_start = 0;
    std::optional<uint32_t> crc;
    std::optional<uint32_t> compressed_size;
    std::optional<uint32_t> uncompressed_size;
    std::optional<uint16_t> central_name_length;
    std::optional<uint32_t> local_header_offset;
    Bytes central_extra;
    Bytes central_comment;

    // Local header fields.
    std::optional<uint16_t> local_name_length;
    std::optional<uint16_t> local_extra_length;
    Bytes local_extra;

    // Flag bit 3 as streaming writers set it: the local header's CRC and sizes are zero
    // and a data descriptor (with its signature) follows the data.
    bool data_descriptor = false;
    // Bytes after the member's data (and descriptor) that belong to no member.
    Bytes gap_after;
};

struct TestArchive {
    std::vector<TestMember> members;
    Bytes leading;  // bytes before the first local header (as a self-extractor has)
    std::string comment;
    std::optional<uint16_t> comment_length;
    Bytes trailing;  // bytes after the comment
    // The central directory headers as indices into members, in directory order; empty:
    // one per member, in member order. An index given twice makes two entries share one
    // member's bytes.
    std::vector<size_t> central_order;

    // End record fields; unset ones follow from the members.
    uint16_t this_disk = 0;
    uint16_t dir_start_disk = 0;
    std::optional<uint16_t> entries_this_disk;
    std::optional<uint16_t> entries_total;
    std::optional<uint32_t> dir_size;
    std::optional<uint32_t> dir_offset;
};

// Raw deflate (no zlib header or trailer), as ZIP stores it.
Bytes deflate_raw(const Bytes& data);

// The archive as bytes: local headers with data, the central directory, the end record.
Bytes build_zip(const TestArchive& archive);

// An end record alone, e.g. to hide a second one inside a comment.
Bytes end_record_bytes(uint16_t entries, uint32_t dir_size, uint32_t dir_offset, uint16_t comment_length);

// A member with the given name and data, stored or deflated, every other field sound.
TestMember stored(const std::string& name, const Bytes& data);
TestMember deflated(const std::string& name, const Bytes& data);
Bytes one_member_zip(const TestMember& member);

Bytes bytes_of(const std::string& text);
// Bytes that deflate cannot shrink, so deflated members span several input blocks.
Bytes random_bytes(size_t size, uint32_t seed);
// Deterministic filler that deflates well but not to nothing.
Bytes sample_data(size_t size, uint32_t seed);
