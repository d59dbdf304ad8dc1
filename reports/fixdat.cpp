/*
 * Writes the entries missing from the collection as a DAT: write_fixdat gathers them in table
 * order, puts the header from fixdat_header before them and writes the formatted text in one
 * piece.
 */
#include "reports/fixdat.h"

#include <vector>

#include "dat/dat_writer.h"
#include "platform/file_stream.h"
#include "romdata/table_view.h"
#include "run/messages.h"
#include "run/names.h"
#include "run/run_settings.h"

DatHeader fixdat_header(const std::string& date)
{
    DatHeader header;
    header.name = program_name() + " fixdat";
    header.description = std::string(SYSTEM_NAME) + " ROMs missing from the collection";
    header.date = date;
    return header;
}

void write_fixdat(RunSettings& rs, const std::function<bool(int)>& is_excluded, const std::string& date)
{
    std::vector<DatEntry> missing;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (rs.have_count[i] == 0 && !is_excluded(i)) {
            missing.push_back(known_rom_as_dat_entry(i));
        }
    }
    const std::string& path = *rs.fixdat_file;
    // A text stream: the platform's line ends, as every other list the program writes.
    platform::FileStream file;
    bool written = file.open(path, "w") && file.write_text(format_dat(fixdat_header(date), missing));
    // The close is tried before `written` is looked at, so an opened file is closed even after a
    // failed write. Its result counts too, since buffered text may fail only then.
    if (!file.is_open() || !file.close() || !written) {
        emit_message(rs, "Cannot write %s\n", path.c_str());
        rs.write_failed = true;
    }
}
