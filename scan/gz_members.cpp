// Images in gzip files: a gzip file always holds one image, whatever its inner name.
//
// Of the file itself only its magic (1F 8B) and its 8-byte trailer are read directly:
//   OFFSET     SIZE  MEANING
//   0          2     magic 1F 8B
//   size - 8   4     CRC-32 of the uncompressed data, little-endian
//   size - 4   4     uncompressed size modulo 2^32, little-endian
#include "common/byte_order.h"
#include "run/messages.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "platform/gz_stream.h"
#include "scan/archive_members.h"
#include "scan/identify.h"
#include "scan/report_rows.h"

namespace {

// Largest uncompressed size taken from a trailer (512 KiB).
constexpr uint32_t GZ_IMAGE_MAX = 0x80000;

// Decompresses the file into the image buffer and identifies it with its computed CRC;
// `exempt_crc` (0 for none) is handed to identify_image, sparing the header test.
void read_gz_image(RunSettings& rs, const std::string& name, uint32_t size, uint32_t exempt_crc)
{
    platform::GzStream stream;
    if (!stream.open(name)) {
        emit_message(rs, "Error reading %s ... skipping\n", name.c_str());
        report_unreadable(rs, name, size, "cannot open");
        return;
    }
    if (!prepare_image_buffer(rs, size, name)) {
        return;
    }
    long produced = stream.read(rs.rom_buffer.bytes.get(), size);
    if (produced <= 0) {
        emit_message(rs, "Error reading %s ... skipping\n", name.c_str());
        report_unreadable(rs, name, size, "cannot unpack");
        return;
    }
    stream.close();
    // A stream that ends early is examined with what it yielded, never with bytes it
    // did not produce.
    identify_image(rs, exempt_crc, static_cast<uint32_t>(produced), name, GZIP_IMAGE);
}

}  // namespace

void process_gz_file(RunSettings& rs, const std::string& name, uint32_t listed_size)
{
    platform::FileStream file;
    if (!file.open(name, "rb")) {
        report_unreadable(rs, name, listed_size, "cannot open");
        return;
    }
    uint8_t magic[2] = {};
    uint8_t trailer[8] = {};
    bool is_gzip = file.read(magic, 2) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    bool has_trailer = is_gzip && file.seek(-8, SEEK_END) && file.read(trailer, 8) == 8;
    file.close();
    if (!is_gzip || !has_trailer) {
        emit_message(rs, "%s is not a GZ file\n", name.c_str());
        report_unreadable(rs, name, listed_size, "not a GZ file");
        return;
    }
    uint32_t crc = read_le32(trailer);
    uint32_t size = read_le32(trailer + 4);
    if (size > GZ_IMAGE_MAX) {
        report_bad_size(rs, name, size);
        return;
    }
    if (rs.opt_list && stored_crc_suffices(rs, crc)) {
        identify_image(rs, crc, size, name, GZIP_IMAGE);
        return;
    }
    read_gz_image(rs, name, size, rs.opt_list ? verified_member_crc(rs, crc) : 0);
}
