// Fuzz target for the ZIP reader: the input is written to a file (the reader only reads
// files), opened, every entry is listed and each one read into a buffer of exactly its
// stated size, skipping members larger than the image window and members that share an
// earlier member's bytes, as the scanning layer does.
// Memory stays bounded by the input size plus one member buffer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "archive/zip/zip_reader.h"
#include "platform/file_stream.h"

namespace {

constexpr size_t INPUT_LIMIT = 1 << 20;
// Largest member the scanning layer reads: the image window of 512 KiB plus the header
// of a multipart image.
constexpr uint32_t MEMBER_LIMIT = 525312;
// Keeps one input from spending minutes inflating the same member under many headers.
constexpr uint64_t OUTPUT_LIMIT_PER_INPUT = 16u << 20;

// Keeps the reads from being optimised away.
volatile uLong checksum_sink = 0;

// One file per process, removed again when the process ends.
struct InputFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("fuzz_zip_reader_" + std::to_string(getpid()) + ".zip"))
                           .string();
    ~InputFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::string& input_path()
{
    static const InputFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INPUT_LIMIT) {
        return 0;
    }
    {
        platform::FileStream out;
        if (!out.open(input_path(), "wb") || !out.write(data, size) || !out.close()) {
            return 0;
        }
    }

    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(input_path(), failure);
    if (!archive) {
        // A refusal must say why, unless memory ran out (it cannot for inputs this small).
        if (!failure.is_reported()) {
            __builtin_trap();
        }
        return 0;
    }
    uint64_t output = 0;
    uLong checksum = 0;
    while (const ZipEntry* entry = next_zip_entry(*archive)) {
        if (entry->name.find('\0') != std::string::npos || entry->name.size() > entry->name_length) {
            __builtin_trap();  // a name is a text: it ends at its first zero byte
        }
        // As the scanning layer does, an entry that shares an earlier one's bytes is not read.
        if (entry->overlaps_earlier_member || entry->uncompressed_size > MEMBER_LIMIT ||
            output > OUTPUT_LIMIT_PER_INPUT) {
            continue;
        }
        output += entry->uncompressed_size;
        std::vector<uint8_t> buffer(entry->uncompressed_size);
        int result = read_zip_entry(*entry, *archive, buffer.data());
        bool reported = archive->failure.is_reported();
        if ((result == 0) == reported || result < -3 || result > 0) {
            __builtin_trap();  // every failure, and only a failure, comes with its message
        }
        if (result == 0) {
            checksum = crc32(checksum, buffer.data(), static_cast<uInt>(buffer.size()));
        }
    }
    close_zip_archive(archive);
    checksum_sink = checksum;
    return 0;
}
