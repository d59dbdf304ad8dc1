/*
 * Words the trouble with archives: reader failures go to the console and a log file, skipped
 * archives to emit_message alone.
 */
#include "scan/archive_messages.h"

#include "run/messages.h"
#include "run/output_files.h"
#include "run/run_settings.h"

void report_zip_failure(ConsoleState& console, const std::string& path, const ZipFailure& failure)
{
    if (!failure.is_reported()) {
        return;
    }
    if (!console.opt_quiet) {
        emit_message(console, "Error in zipfile %s\n%s\n", path.c_str(), failure.long_message);
    }
    // Outside the quiet test, so quiet runs are logged too; if the file cannot be opened, the line
    // is dropped.
    platform::FileStream log = open_output_file(console, "Zarn_ZIP", "a");
    if (log.is_open()) {
        log.print("Error in zipfile %s: %s\n", path.c_str(), failure.short_message);
    }
}

void report_skipped_archive(RunSettings& rs, int member_count, const std::string& name, bool program_seen)
{
    if (rs.opt_list || rs.opt_scan) {
        return;
    }
    if (program_seen) {
        if (member_count == 0) {
            return;
        }
        emit_message(rs, "Please don't rename emulator distros ... skipping %s\n", name.c_str());
    }
    // Not an else: a program beside three images brings both messages, beside one image only the
    // first.
    if (member_count > 1) {
        emit_message(rs, "Multiple ROMS found in %s ... skipping\n", name.c_str());
    }
}
