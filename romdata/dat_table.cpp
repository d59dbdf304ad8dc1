/*
 * Swaps the run's table for the entries of a DAT file. Reading comes first and the swap only after
 * it succeeds, so a failed read returns with the earlier table still in use.
 */
#include "romdata/dat_table.h"

#include "dat/dat_reader.h"
#include "romdata/table_view.h"
#include "run/messages.h"
#include "run/run_settings.h"

bool use_dat_file(RunSettings& rs)
{
    if (!DAT_READER_AVAILABLE) {
        emit_message(rs, "--dat is not available in this build\n");
        return false;
    }
    const char* path = rs.dat_file->c_str();
    DatContents dat;
    DatFailure failure;
    if (!read_dat_file(*rs.dat_file, dat, failure)) {
        if (failure.line != 0) {
            emit_message(rs, "DAT file %s, line %lu: %s\n", path, failure.line, failure.reason.c_str());
        } else {
            emit_message(rs, "DAT file %s %s\n", path, failure.reason.c_str());
        }
        return false;
    }
    use_dat_table(dat.entries);
    emit_message(rs, "Using %d entries of DAT file %s (%d games read)\n", static_cast<int>(dat.entries.size()), path,
                 dat.games_read);
    for (const DatNote& note : dat.notes) {
        emit_message(rs, "DAT file %s, %s\n", path, describe_dat_note(note).c_str());
    }
    return true;
}
