#include "romdata/known_rom_table.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "run/run_settings.h"

namespace {

// The value of the eight lower-case hexadecimal digits at `text`; false for anything else
// (upper case included: the table's texts are lower case, so such a text matches no entry).
bool parse_crc_digits(const char* text, uint32_t& crc)
{
    crc = 0;
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return false;
        }
        crc = crc << 4 | digit;
    }
    return true;
}

// The table's CRCs in numeric order, each with its entry's index; made on the first
// lookup. Every image of a run is looked up, so a search in this order (ten steps) stands
// in for a sweep over the whole table.
const std::vector<std::pair<uint32_t, int>>& crcs_in_order()
{
    static const std::vector<std::pair<uint32_t, int>> order = [] {
        std::vector<std::pair<uint32_t, int>> pairs;
        pairs.reserve(KNOWN_ROM_COUNT);
        for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
            uint32_t crc = 0;
            if (parse_crc_digits(KNOWN_ROM_TABLE[i], crc)) {
                pairs.emplace_back(crc, i);
            }
        }
        // Pairs order by CRC and then by index: equal CRCs would find the first entry.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    return order;
}

}  // namespace

void parse_known_crcs(RunSettings& rs)
{
    rs.known_crc.assign(KNOWN_ROM_COUNT, 0);
    rs.have_count.assign(KNOWN_ROM_COUNT, 0);
    rs.session_count.assign(KNOWN_ROM_COUNT, 0);
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        parse_crc_digits(KNOWN_ROM_TABLE[i], rs.known_crc[i]);
    }
}

int find_known_by_number(uint32_t crc)
{
    const auto& order = crcs_in_order();
    auto found = std::lower_bound(order.begin(), order.end(), std::make_pair(crc, 0));
    return found != order.end() && found->first == crc ? found->second : -1;
}

int find_known_by_text(const char* crc_text)
{
    uint32_t crc = 0;
    return parse_crc_digits(crc_text, crc) ? find_known_by_number(crc) : -1;
}

int find_known_by_crc_from(const RunSettings& rs, uint32_t crc, int start)
{
    int count = static_cast<int>(rs.known_crc.size());
    if (start < 0 || start >= count) {
        start = 0;
    }
    for (int i = start; i < count; ++i) {
        if (rs.known_crc[i] == crc) {
            return i;
        }
    }
    for (int i = 0; i < start; ++i) {
        if (rs.known_crc[i] == crc) {
            return i;
        }
    }
    return -1;
}

int find_known_by_crc(const RunSettings&, uint32_t crc) { return find_known_by_number(crc); }

void count_up(int8_t& counter)
{
    if (counter < 127) {
        ++counter;
    }
}
