/*
 * Fills the per-entry counters for the run's table and looks entries up by CRC. Parsing builds
 * known_crc, indexed like the table, and crc_order, the same CRCs sorted with their indexes. The
 * lookups by number read only these two, so parsing must come first, and again after the run's
 * table is switched. The lookup by text reads the table itself and needs no parsing.
 */
#include "romdata/known_rom_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "run/table_counters.h"

namespace {

// The value of the eight lower-case hexadecimal digits at `text`; false for anything else
// (the table's texts are written so).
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
        // Moves the earlier digits up four bits to make room: after the digits 1 and f, crc is 1
        // << 4 | 15 = 31.
        crc = crc << 4 | digit;
    }
    return true;
}

}  // namespace

void parse_known_crcs(TableCounters& counters)
{
    if (dat_table_in_use()) {
        parse_known_crcs_from_texts(counters);
        return;
    }
    counters.known_crc.assign(KNOWN_ROM_CRCS, KNOWN_ROM_CRCS + KNOWN_ROM_COUNT);
    counters.have_count.assign(KNOWN_ROM_COUNT, 0);
    counters.session_count.assign(KNOWN_ROM_COUNT, 0);
    counters.crc_order.assign(KNOWN_ROM_CRC_ORDER, KNOWN_ROM_CRC_ORDER + KNOWN_ROM_COUNT);
}

void parse_known_crcs_from_texts(TableCounters& counters)
{
    counters.known_crc.assign(known_rom_count(), 0);
    counters.have_count.assign(known_rom_count(), 0);
    counters.session_count.assign(known_rom_count(), 0);
    counters.crc_order.clear();
    counters.crc_order.reserve(known_rom_count());
    for (int i = 0; i < known_rom_count(); ++i) {
        parse_crc_digits(known_rom_text(i), counters.known_crc[i]);
        counters.crc_order.emplace_back(counters.known_crc[i], i);
    }
    // By CRC, then by index: of equal CRCs the first entry is found, as a sweep finds it.
    std::sort(counters.crc_order.begin(), counters.crc_order.end());
}

int find_known_by_text(const char* crc_text)
{
    for (int i = 0; i < known_rom_count(); ++i) {
        if (std::strncmp(known_rom_text(i), crc_text, 8) == 0) {
            return i;
        }
    }
    return -1;
}

int find_known_by_crc_from(const TableCounters& counters, uint32_t crc, int start)
{
    int count = static_cast<int>(counters.known_crc.size());
    // A start outside the table, which includes any start on an empty one, becomes 0; the first
    // loop then covers everything and the second has nothing left.
    if (start < 0 || start >= count) {
        start = 0;
    }
    for (int i = start; i < count; ++i) {
        if (counters.known_crc[i] == crc) {
            return i;
        }
    }
    for (int i = 0; i < start; ++i) {
        if (counters.known_crc[i] == crc) {
            return i;
        }
    }
    return -1;
}

int find_known_by_crc(const TableCounters& counters, uint32_t crc)
{
    const auto& order = counters.crc_order;
    // No index is below 0, so the bound lands on the first of equal CRCs. When crc is absent it
    // lands on a larger CRC or on the end, hence both checks below.
    auto found = std::lower_bound(order.begin(), order.end(), std::make_pair(crc, 0));
    return found != order.end() && found->first == crc ? found->second : -1;
}

void count_up(int8_t& counter)
{
    if (counter < 127) {
        ++counter;
    }
}
