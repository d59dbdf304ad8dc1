/*
 * Builds repeatable test images from a seed, and gzip data from given bytes. A known image is a
 * seeded one whose CRC-32 is then forged to the value read from the built-in table.
 */
#include "support/images.h"

#include <zlib.h>

#include <cstdlib>
#include <random>

#include "romdata/known_rom_table.h"
#include "support/crc_forge.h"

namespace testing_support {

std::vector<uint8_t> make_image(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    std::mt19937 random(seed);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    if (size >= 2) {
        bytes[0] = 'A';
        bytes[1] = 'B';
    }
    return bytes;
}

std::vector<uint8_t> make_image_with_crc(uint32_t crc, size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes = make_image(size, seed);
    // Offset 16 leaves the "AB" signature alone; forge_crc throws when the image is shorter than
    // 20 bytes.
    forge_crc(bytes, 16, crc);
    return bytes;
}

uint32_t known_crc_at(int index)
{
    // The entry's first eight characters are the CRC in hex; cutting them out keeps strtoul from
    // reading on.
    return static_cast<uint32_t>(std::strtoul(std::string(KNOWN_ROM_TABLE[index], 8).c_str(), nullptr, 16));
}

std::string known_name_at(int index) { return known_rom_name(index); }

std::vector<uint8_t> make_known_image(int index, size_t size, uint32_t seed)
{
    return make_image_with_crc(known_crc_at(index), size, seed);
}

std::vector<uint8_t> gzip_bytes(const std::vector<uint8_t>& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer.
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace testing_support
