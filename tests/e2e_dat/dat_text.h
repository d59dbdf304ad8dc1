// DAT files written by the tests themselves, as a preservation group would publish them,
// and the images their entries describe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dat_test {

struct Game {
    std::string name;         // the game's name attribute, as the DAT gives it
    std::string rom_name;     // the rom's file name
    std::vector<uint8_t> image;  // the bytes the entry describes
    bool with_size = true;
    bool with_sha1 = true;
};

// A Logiqx XML DAT with one <game> per element of `games`, each holding one <rom> with the
// image's size, CRC-32 and SHA-1 (where the game asks for them); names escaped for XML.
std::string dat_xml(const std::vector<Game>& games);

// A cartridge image of `size` bytes (random, with the "AB" header), different per seed.
std::vector<uint8_t> image(uint32_t seed, size_t size = 16384);

// An image with the CRC-32 of `of` but other bytes: the same size, or `size` bytes.
std::vector<uint8_t> crc_twin(const std::vector<uint8_t>& of, size_t size = 0);

// The index of the first built-in entry from `from` on with a size and a SHA-1
// (`with_details`), or the first with neither; -1 when there is none.
int builtin_entry(bool with_details, int from = 0);

}  // namespace dat_test
