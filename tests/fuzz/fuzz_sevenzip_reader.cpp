// Fuzz target for the 7z reader, header and decoding: the input is written to a file (the
// reader only reads files), its listing is read, and every member the scanning layer could
// read (a stream of at most the image window) is decoded into a buffer of exactly its
// stated size, in archive order, as the member plan takes them.
// The two header CRCs are made right before the file is written: otherwise nearly every
// mutation would end at them and the fuzzer would never reach the header or the decoding
// (their checks are the unit tests' business).
// Decoding stays bounded: a member is read only when the bytes of its block up to its end
// stay within OUTPUT_LIMIT_PER_INPUT; memory stays bounded by the input plus one member.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

#include "fuzz/fuzz_support.h"

#include "archive/sevenzip/sevenzip_reader.h"
#include "platform/file_stream.h"

namespace {

constexpr size_t INPUT_LIMIT = 1 << 20;
constexpr uint64_t MEMBER_LIMIT = 525312;
constexpr uint64_t OUTPUT_LIMIT_PER_INPUT = 16u << 20;

volatile uLong checksum_sink = 0;

const std::string& input_path()
{
    static const std::string path = fuzz_support::make_work_dir("fuzz_sevenzip_reader") + "input.7z";
    return path;
}

uint64_t read_le(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

void store_le32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void fix_header_crcs(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 32) {
        return;
    }
    uint64_t offset = read_le(bytes, 12, 8);
    uint64_t size = read_le(bytes, 20, 8);
    uint64_t room = bytes.size() - 32;
    if (offset <= room && size <= room - offset) {
        const uint8_t* next = bytes.data() + 32 + offset;
        store_le32(bytes, 28, static_cast<uint32_t>(crc32(0, next, static_cast<uInt>(size))));
    }
    store_le32(bytes, 8, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 20)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INPUT_LIMIT) {
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    fix_header_crcs(bytes);
    {
        platform::FileStream out;
        if (!out.open(input_path(), "wb") || !out.write(bytes.data(), bytes.size()) || !out.close()) {
            return 0;
        }
    }
    sevenzip::SevenZipArchive archive;
    SevenZipFailure failure;
    if (!archive.load(input_path(), failure)) {
        if (!failure.is_reported()) {
            __builtin_trap();  // a refusal always says why
        }
        return 0;
    }
    uint64_t output = 0;
    uLong checksum = 0;
    const std::vector<sevenzip::Entry>& entries = archive.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const sevenzip::Entry& entry = entries[i];
        if (entry.name.find('\0') != std::string::npos) {
            __builtin_trap();  // a name is a text: it ends at its first zero
        }
        if (entry.has_stream != (entry.folder >= 0)) {
            __builtin_trap();
        }
        if (!entry.has_stream || entry.size > MEMBER_LIMIT || entry.offset_in_folder > OUTPUT_LIMIT_PER_INPUT ||
            output + entry.offset_in_folder + entry.size > OUTPUT_LIMIT_PER_INPUT) {
            continue;
        }
        output += entry.size;
        std::vector<uint8_t> buffer(static_cast<size_t>(entry.size));
        size_t produced = 0;
        SevenZipFailure read_failure;
        bool ok = archive.read(i, buffer.data(), produced, read_failure);
        if (ok == read_failure.is_reported() || (ok && produced != entry.size)) {
            __builtin_trap();  // every failure, and only a failure, comes with its message
        }
        if (ok) {
            checksum = crc32(checksum, buffer.data(), static_cast<uInt>(produced));
        }
    }
    checksum_sink = checksum;
    return 0;
}
