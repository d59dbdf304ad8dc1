/*
 * Builds DAT text and picks the images the list tests feed on. dat_xml turns Game records into XML
 * and computes size, CRC-32 and SHA-1 from the image bytes themselves, so an entry cannot disagree
 * with its image; the flags can only leave an attribute out. image and crc_twin supply such bytes,
 * and builtin_entry finds table rows by whether they carry details. Nothing is kept between calls.
 */
#include "dat_text.h"

#include <cstdio>

#include "romdata/known_rom_table.h"
#include "romdata/sha1.h"
#include "support/crc_forge.h"
#include "support/images.h"

namespace dat_test {

namespace {

// Goes over the input once, so the ampersand of an inserted entity is not escaped again.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string dat_xml(const std::vector<Game>& games)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile>\n"
        "\t<header>\n\t\t<name>Test set</name>\n\t\t<description>Test set</description>\n\t</header>\n";
    for (const Game& game : games) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08X", testing_support::crc32_of(game.image));
        text += "\t<game name=\"" + escaped(game.name) + "\">\n\t\t<description>" + escaped(game.name) +
                "</description>\n";
        text += "\t\t<rom name=\"" + escaped(game.rom_name) + "\"";
        if (game.with_size) {
            text += " size=\"" + std::to_string(game.image.size()) + "\"";
        }
        text += std::string(" crc=\"") + crc + "\"";
        if (game.with_sha1) {
            text += " sha1=\"" + sha1_hex_of(game.image.data(), game.image.size()) + "\"";
        }
        text += "/>\n\t</game>\n";
    }
    return text + "</datafile>\n";
}

std::vector<uint8_t> image(uint32_t seed, size_t size) { return testing_support::make_image(size, seed); }

std::vector<uint8_t> crc_twin(const std::vector<uint8_t>& of, size_t size)
{
    // The constant last argument keeps equal calls alike: the report test builds the same twin
    // twice and compares hashes.
    return testing_support::make_image_with_crc(testing_support::crc32_of(of), size != 0 ? size : of.size(), 0x7717);
}

int builtin_entry(bool with_details, int from)
{
    for (int i = from; i < KNOWN_ROM_COUNT; ++i) {
        // A row with only one of size and SHA-1 meets neither condition and is passed over either
        // way.
        bool has = KNOWN_ROM_DETAILS[i].size != 0 && KNOWN_ROM_DETAILS[i].sha1[0] != '\0';
        bool has_none = KNOWN_ROM_DETAILS[i].size == 0 && KNOWN_ROM_DETAILS[i].sha1[0] == '\0';
        if (with_details ? has : has_none) {
            return i;
        }
    }
    return -1;
}

}  // namespace dat_test
