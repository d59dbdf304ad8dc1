#include "reports/mess_export.h"

#include "run/messages.h"
#include "run/names.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"

namespace {

constexpr const char* MESS_LINE_FORMAT = "%s= %s | %s | | %s%s\n";

// The openers of a year group, in the order they are tried: a "(19" anywhere wins over
// every later year.
constexpr const char* YEAR_OPENERS[] = {"(19", "(2000)", "(2001)", "(2002)", "(2003)"};

// Length of the year inside a group opened at `open`: 4 when ")" stands 5 characters on,
// 7 when it stands 8 on, else 0 (not a year group). Positions past the end count as no ")".
size_t year_length_at(const std::string& name, size_t open)
{
    for (size_t length : {size_t{4}, size_t{7}}) {
        size_t close = open + length + 1;
        if (close < name.size() && name[close] == ')') {
            return length;
        }
    }
    return 0;
}

// Removes name[from, end) and a blank just before it, so the groups around it keep single
// blanks between them.
void remove_piece(std::string& name, size_t from, size_t end)
{
    if (from > 0 && name[from - 1] == ' ') {
        --from;
    }
    name.erase(from, end - from);
}

void take_year(std::string& name, std::string& year)
{
    size_t open = std::string::npos;
    for (const char* opener : YEAR_OPENERS) {
        open = name.find(opener);
        if (open != std::string::npos) {
            break;
        }
    }
    if (open == std::string::npos) {
        return;
    }
    size_t length = year_length_at(name, open);
    if (length == 0) {
        return;
    }
    year = name.substr(open + 1, length);
    remove_piece(name, open, open + length + 2);
}

}  // namespace

MessFields mess_fields_for(std::string_view name_in, bool keep_years)
{
    MessFields fields;
    std::string& name = fields.name;
    name.assign(name_in);

    size_t cut = name.find('<');
    if (cut != std::string::npos) {
        name.erase(cut);
    }
    if (!keep_years) {
        take_year(name, fields.year);
    }

    size_t bad = name.find("[b");
    if (bad != std::string::npos) {
        fields.status = MESS_BAD_DUMP_STATUS;
        if (!keep_years) {
            // A tag that is never closed runs to the end of the name.
            size_t close = name.find(']', bad + 2);
            remove_piece(name, bad, close == std::string::npos ? name.size() : close + 1);
        }
        return fields;
    }

    size_t open = name.find('{');
    if (open != std::string::npos) {
        // A status that is never closed runs to the end of the name.
        size_t close = name.find('}', open + 1);
        size_t length = close == std::string::npos ? std::string::npos : close - open - 1;
        fields.status = name.substr(open + 1, length);
        name.erase(open);
    }
    return fields;
}

std::string mess_line_for(std::string_view crc_text, std::string_view name, bool keep_years)
{
    MessFields fields = mess_fields_for(name, keep_years);
    std::string crc(crc_text);
    return format_text(MESS_LINE_FORMAT, crc.c_str(), fields.name.c_str(), fields.year.c_str(),
                       fields.status.c_str(), "");
}

std::vector<std::string> mess_list_lines(bool keep_years)
{
    std::vector<std::string> lines;
    lines.reserve(known_rom_count() + 4);
    lines.push_back(format_text("# This MESS CRC file was generated from Vellmor's Zarn databases (%s)\n",
                                VERSION_TEXT));
    lines.push_back("# Please keep this notice intact if editing this file\n");
    lines.push_back("# crc= Game Name | Year | Manufacturer | Emulation Status\n");
    // The section names the system, whatever configuration section the run reads.
    std::string section = std::string("[") + SYSTEM_NAME + "]";
    lines.push_back(format_text("\n%s\n", section.c_str()));
    for (int i = 0; i < known_rom_count(); ++i) {
        std::string_view crc_text(known_rom_text(i), 8);
        lines.push_back(mess_line_for(crc_text, known_rom_name(i), keep_years));
    }
    return lines;
}

void export_mess_list(RunSettings& rs)
{
    for (const std::string& line : mess_list_lines(rs.opt_mess_keep_years)) {
        emit_message(rs, "%s", line.c_str());
    }
}
