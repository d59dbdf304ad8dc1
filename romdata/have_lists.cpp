#include "romdata/have_lists.h"

#include "common/byte_order.h"

#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/program_dir.h"
#include "run/run_settings.h"
#include "romdata/have_state.h"
#include "romdata/known_rom_table.h"

namespace {

bool is_present(const TableCounters& counters, int i) { return counters.have_count[i] != 0; }

// "ROMS" and the version change places in the old format.
void summary_words(const RunConfig& config, const char*& first, const char*& second)
{
    first = config.opt_oldformat ? VERSION_TEXT : "ROMS";
    second = config.opt_oldformat ? "ROMS" : VERSION_TEXT;
}

void append_crc_record(std::string& records, uint32_t crc)
{
    uint8_t record[4];
    store_be32(record, crc);
    records.append(reinterpret_cast<const char*>(record), sizeof record);
}

// Closes a list that was opened; a list that could not be written in full (a full disk
// shows only when the last buffer goes out) makes the run a failed one.
void close_list(RunSettings& rs, platform::FileStream& list, bool written)
{
    if (list.is_open() && (!list.close() || !written)) {
        rs.write_failed = true;
    }
}

// The database would otherwise vanish in silence: an installed program's folder, or a
// full disk, must be told.
void report_database_failure(RunSettings& rs)
{
    emit_message(rs, "Cannot write %s\n", output_file_path(rs, database_file_name(rs.dat_file)).c_str());
    rs.write_failed = true;
}

}  // namespace

std::string have_summary(const RunConfig& config, int present)
{
    const char* first;
    const char* second;
    summary_words(config, first, second);
    return format_text("You have %d of %d known %s %s (%s)\n\n", present, known_rom_count(), SYSTEM_NAME, first, second);
}

std::string miss_summary(const RunConfig& config, int missing, int excluded)
{
    const char* first;
    const char* second;
    summary_words(config, first, second);
    std::string suffix = config.opt_oldformat && excluded > 0 ? format_text(" (%d excluded)", excluded) : std::string();
    return format_text("You are missing %d of %d known %s %s (%s)%s\n\n", missing, known_rom_count() - excluded, SYSTEM_NAME,
                       first, second, suffix.c_str());
}

void write_miss_list(RunSettings& rs, const std::function<bool(int)>& is_excluded)
{
    int missing = 0;
    int excluded = 0;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (!is_present(rs, i)) {
            ++(is_excluded(i) ? excluded : missing);
        }
    }
    std::string summary = miss_summary(rs, missing, excluded);
    platform::FileStream list = open_output_file(rs, system_file_name("Miss"), "w");
    emit_message(rs, "%s", summary.c_str());
    if (!list.is_open()) {
        rs.write_failed = true;
        return;
    }
    // The list is put together first and written in one piece: a write per name cost more
    // than all the rest of a run's end.
    std::string text = " " + summary;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (!is_present(rs, i) && !is_excluded(i)) {
            text += known_rom_name(i);
            text += '\n';
        }
    }
    close_list(rs, list, list.write_text(text));
}

void write_have_list(RunSettings& rs)
{
    int present = 0;
    for (int i = 0; i < known_rom_count(); ++i) {
        present += is_present(rs, i);
    }
    if (present == 0) {
        return;
    }
    // Both are read back by the next run: each is written beside the old one and takes its
    // place only once written in full, so a failed write keeps the earlier state.
    platform::ReplacingFile have = open_state_file_to_rewrite(rs, system_file_name("Have"), "w");
    rs.write_failed |= !have.is_open();
    platform::ReplacingFile db;
    if (!rs.opt_nodb) {
        if (make_database_dir(rs)) {
            db = open_state_file_to_rewrite(rs, database_file_name(rs.dat_file), "wb");
        }
        if (db.is_open()) {
            db.write(DATABASE_HEADER, sizeof DATABASE_HEADER);
        } else {
            report_database_failure(rs);
        }
    }
    // A Have list that cannot be created is skipped alone: the summary is printed, the
    // database gets every record (the record of earlier runs must not shrink to a bare
    // header) and the duplicates are still reported.
    std::string summary = have_summary(rs, present);
    emit_message(rs, "%s", summary.c_str());
    // The Have list and the database records are put together first and each written in
    // one piece, as the Miss list is.
    std::string have_text = " " + summary;
    std::string records;
    if (rs.opt_nodb) {
        emit_message(rs, "NODB specified, %s was not updated\n", database_file_name(rs.dat_file).c_str());
    }

    int duplicates = 0;
    platform::FileStream dupes_global;
    platform::FileStream dupes_session;
    bool global_written = true;
    bool session_written = true;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (!is_present(rs, i)) {
            continue;
        }
        const char* name = known_rom_name(i);
        have_text += name;
        have_text += '\n';
        append_crc_record(records, rs.known_crc[i]);
        if (rs.have_count[i] > 1) {
            ++duplicates;
            if (!dupes_global.is_open()) {
                dupes_global = open_output_file(rs, system_file_name("DupesG"), "w");
                rs.write_failed |= !dupes_global.is_open();
            }
            if (dupes_global.is_open()) {
                global_written =
                    dupes_global.print("%s [%ld copies]\n", name, static_cast<long>(rs.have_count[i])) && global_written;
            }
        }
        if (rs.session_count[i] > 1) {
            if (!dupes_session.is_open()) {
                emit_message(rs, "Multiple copies of the following were found (this session):\n");
                dupes_session = open_output_file(rs, system_file_name("DupesL"), "a");
                rs.write_failed |= !dupes_session.is_open();
            }
            std::string line = format_text("%s [%ld copies]\n", name, static_cast<long>(rs.session_count[i]));
            emit_message(rs, "%s", line.c_str());
            if (dupes_session.is_open()) {
                session_written = dupes_session.write_text(line) && session_written;
            }
        }
    }
    if (have.is_open()) {
        have.write_text(have_text);
    }
    if (db.is_open()) {
        db.write(records.data(), records.size());
    }
    // A failed write of either leaves the file of the earlier run in place.
    if (have.is_open() && !have.commit()) {
        rs.write_failed = true;
    }
    close_list(rs, dupes_global, global_written);
    close_list(rs, dupes_session, session_written);
    if (db.is_open() && !db.commit()) {
        report_database_failure(rs);
    }
    if (duplicates > 0) {
        emit_message(rs, "%d duplicates in total were found (previous + this session)\n", duplicates);
    }
}
