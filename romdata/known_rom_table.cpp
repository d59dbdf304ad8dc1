#include "romdata/known_rom_table.h"

#include <cstdlib>
#include <cstring>

#include "run/table_counters.h"

void parse_known_crcs(TableCounters& counters)
{
    counters.known_crc.assign(known_rom_count(), 0);
    counters.have_count.assign(known_rom_count(), 0);
    counters.session_count.assign(known_rom_count(), 0);
    for (int i = 0; i < known_rom_count(); ++i) {
        char digits[9] = {};
        std::memcpy(digits, known_rom_text(i), 8);
        counters.known_crc[i] = static_cast<uint32_t>(std::strtoul(digits, nullptr, 16));
    }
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

int find_known_by_crc(const TableCounters& counters, uint32_t crc) { return find_known_by_crc_from(counters, crc, 0); }

void count_up(int8_t& counter)
{
    if (counter < 127) {
        ++counter;
    }
}
