#include "romdata/have_state.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"

namespace {

// Longest line piece taken from the Have list in one read.
constexpr size_t HAVE_LINE_MAX = 199;

bool passed_over(const std::string& line)
{
    unsigned char first = static_cast<unsigned char>(line[0]);
    return line.size() <= 2 || first == ' ' || first < 0x20 || first == 0x7F || first >= 0x80;
}

int find_by_name_from(const std::string& name, int start)
{
    for (int i = start; i < known_rom_count(); ++i) {
        if (name == known_rom_name(i)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

bool read_database(RunSettings& rs)
{
    std::string name = database_file_name(rs.dat_file);
    if (rs.opt_nodb) {
        emit_message(rs, "NODB specified, ignoring %s\n", name.c_str());
        return false;
    }
    platform::FileStream db = open_output_file(rs, name, "rb");
    if (!db.is_open()) {
        if (rs.opt_mess_export == 0) {
            emit_message(rs, "Unable to open %s\n", name.c_str());
        }
        return false;
    }
    uint8_t header[8];
    if (db.read(header, 4) != 4 || std::memcmp(header, DATABASE_HEADER, 4) != 0) {
        return false;
    }
    if (db.read(header + 4, 4) != 4 || header[7] != DATABASE_HEADER[7]) {
        return false;
    }
    int start = 0;
    uint8_t record[4];
    while (db.read(record, 4) == 4) {
        uint32_t crc = read_be32(record);
        int found = find_known_by_crc_from(rs, crc, start);
        if (found >= 0) {
            rs.have_count[found] = 1;
            start = found;
        } else {
            start = 0;
        }
    }
    return true;
}

void read_have_list(TableCounters& counters, platform::FileStream& list)
{
    int start = 0;
    std::string line;
    while (list.read_line(line, HAVE_LINE_MAX)) {
        // A zero byte ends the line's text, as in every other text the program reads;
        // the rest of that line is not looked at (nor is its line end, then).
        line.resize(std::min(line.size(), line.find('\0')));
        if (passed_over(line)) {
            continue;
        }
        // The last line of a file may lack its line end; only a real one is dropped.
        if (line.back() == '\n') {
            line.pop_back();
        }
        int found = find_by_name_from(line, start);
        if (found < 0 && start > 0) {
            found = find_by_name_from(line, 0);
        }
        if (found >= 0) {
            counters.have_count[found] = 1;
            start = found;
        }
    }
}

void load_have_state(RunSettings& rs)
{
    parse_known_crcs(rs);
    if (read_database(rs)) {
        if (rs.opt_mess_export == 0) {
            emit_message(rs, "Found %s, Ignoring %s\n", database_file_name(rs.dat_file).c_str(),
                         system_file_name("Have").c_str());
        }
        return;
    }
    platform::FileStream list = open_output_file(rs, system_file_name("Have"), "r");
    if (list.is_open()) {
        read_have_list(rs, list);
    }
}
