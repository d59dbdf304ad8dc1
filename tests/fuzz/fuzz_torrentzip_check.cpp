// Fuzz target for the TorrentZip form check, and for the writer against it.
//
// The input is written to a file and opened as a ZIP archive; the check must answer
// without reading outside what the reader holds, and a refusal must name a field. Then the
// input's first bytes are packed as a member by the writer: that archive must open, pass
// the check, and give the same bytes back.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/zip/torrentzip_check.h"
#include "archive/zip/torrentzip_writer.h"
#include "archive/zip/zip_reader.h"
#include "fuzz_support.h"
#include "platform/file_stream.h"

namespace {

constexpr size_t INPUT_LIMIT = 1 << 20;
// Deflate at level 9 is the slow part; a few KiB keep the target fast.
constexpr size_t MEMBER_LIMIT = 4096;

// One file per process, in a folder removed when the process ends.
const std::string& input_path()
{
    static const std::string path = fuzz_support::make_work_dir("fuzz_torrentzip_check") + "input.zip";
    return path;
}

bool write_input(const uint8_t* data, size_t size)
{
    platform::FileStream out;
    return out.open(input_path(), "wb") && out.write(data, size) && out.close();
}

void check_input_archive()
{
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(input_path(), failure);
    if (!archive) {
        return;
    }
    std::string why;
    if (!is_torrentzip(*archive, &why) && why.empty()) {
        __builtin_trap();  // a refusal names the field
    }
    close_zip_archive(archive);
}

// The name is taken from the input as well, so that odd bytes (high ones, zeros, slashes)
// reach the flags and the check.
void check_written_archive(const uint8_t* data, size_t size)
{
    size_t name_length = size == 0 ? 0 : data[0] % 16;
    if (size < 1 + name_length) {
        return;
    }
    std::string name(reinterpret_cast<const char*>(data + 1), name_length);
    const uint8_t* member = data + 1 + name_length;
    size_t member_size = std::min(size - 1 - name_length, MEMBER_LIMIT);
    std::vector<uint8_t> archive_bytes;
    if (!build_torrentzip(name, member, member_size, archive_bytes)) {
        if (!name.empty()) {
            __builtin_trap();  // only an empty name is refused at this size
        }
        return;
    }
    if (!write_input(archive_bytes.data(), archive_bytes.size())) {
        return;
    }
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(input_path(), failure);
    if (!archive || !is_torrentzip(*archive)) {
        __builtin_trap();
    }
    const ZipEntry* entry = next_zip_entry(*archive);
    if (!entry || entry->uncompressed_size != member_size) {
        __builtin_trap();
    }
    std::vector<uint8_t> back(member_size);
    if (read_zip_entry(*entry, *archive, back.data()) != 0 ||
        !std::equal(back.begin(), back.end(), member)) {
        __builtin_trap();
    }
    close_zip_archive(archive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INPUT_LIMIT) {
        return 0;
    }
    if (write_input(data, size)) {
        check_input_archive();
    }
    check_written_archive(data, size);
    return 0;
}
