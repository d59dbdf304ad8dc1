#include "app/run_driver.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/command_line.h"
#include "run/distinct_outputs.h"
#include "run/messages.h"
#include "run/program_dir.h"
#include "run/rom_buffer.h"
#include "run/run_locks.h"
#include "run/run_settings.h"
#include "app/usage.h"
#include "reports/audits.h"
#include "config/config_file.h"
#include "config/pattern_match.h"
#include "reports/mess_export.h"
#include "rename/interrupted_runs.h"
#include "platform/dry_run.h"
#include "platform/file_system.h"
#include "romdata/dat_table.h"
#include "romdata/fixdat.h"
#include "romdata/have_lists.h"
#include "romdata/have_state.h"
#include "romdata/known_rom_table.h"
#include "romdata/table_stats.h"
#include "scan/report_rows.h"
#include "scan/walk.h"

namespace {

// The buffer size asked for before the walk: room for the largest image and its joins.
constexpr uint32_t WALK_BUFFER_SIZE = 0x90000;

// The usage path: no mode, or a word that was not understood. Its banner goes to
// standard output, as the banner word's does.
void run_usage_path(RunSettings& rs)
{
    print_usage(stdout);
    std::fflush(stderr);
    print_table_stats(rs);
}

void report_conflict(const RunOptions& options)
{
    print_usage(options.opt_banner_only ? stdout : stderr);
    std::fputs("Cannot use more than one of 'scan', 'list' or 'rename'\n", stderr);
    std::fputs("and cannot mix 'sep' and 'nosep' or 'dirs' and 'inplace'\n", stderr);
}

// The local date as a DAT header gives it, "YYYY-MM-DD".
std::string today()
{
    std::time_t now = std::time(nullptr);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%Y-%m-%d", local);
    }
    return text;
}

// The walk modes: rename, move, inplace, offload, list and scan.
void run_walk_modes(RunSettings& rs)
{
    if (rs.opt_report) {
        begin_collection_report(rs);
    }
    derive_walk_options(rs);
    if (ensure_rom_buffer(rs, WALK_BUFFER_SIZE)) {
        emit_message(rs, "Scanning .%c*%s\n", platform::PATH_SEPARATOR, rs.extension_list.c_str());
        walk_directory(rs, ".");
        if (rs.needs_second_pass) {
            // Files parked under "{Zarn}" names get their targets now that the first
            // pass has freed them.
            platform::set_current_directory(rs.start_dir);
            rs.second_pass = true;
            walk_directory(rs, ".");
        }
    } else {
        emit_message(rs, "%s", NO_MEMORY_MESSAGE);
        emit_message(rs, "Failed to get memory buffers\n");
        rs.write_failed = true;  // nothing was examined, so nothing the run had to do was done
    }
    free_rom_buffer(rs);
    if (rs.opt_rename) {
        auto is_excluded = [&rs](int entry) { return excluded_from_miss_list(rs, known_rom_name(entry)); };
        write_miss_list(rs, is_excluded);
        write_have_list(rs);
        if (rs.fixdat_file) {
            // Relative to where the user typed it.
            platform::set_current_directory(rs.start_dir);
            write_fixdat(rs, is_excluded, today());
        }
    }
    if (!close_collection_report(rs)) {
        rs.write_failed = true;
    }
}

void finish_run(RunSettings& rs)
{
    if (rs.scan_listing.is_open() && !rs.scan_listing.close()) {
        rs.write_failed = true;  // the last lines of the listing did not reach the disk
    }
    close_messages_log(rs);
    std::fflush(stdout);
    std::fflush(stderr);
}

int finish_run_with(RunSettings& rs, int status)
{
    finish_run(rs);
    return status;
}

}  // namespace

int run_program(int argc, const char* const* argv)
{
    RunSettings rs;
    if (!parse_options(rs, argc, argv)) {
        run_usage_path(rs);
        return finish_run_with(rs, EXIT_USAGE);
    }
    if (rs.opt_help) {
        print_help();
        return finish_run_with(rs, EXIT_DONE);
    }
    if (rs.opt_version) {
        print_version();
        return finish_run_with(rs, EXIT_DONE);
    }
    int modes = count_modes(rs);
    if (modes == 0) {
        // No words at all asks for the usage screen; words without a mode ask for a run
        // that cannot be made.
        run_usage_path(rs);
        return finish_run_with(rs, argc > 1 ? EXIT_USAGE : EXIT_DONE);
    }
    if (modes >= 2) {
        report_conflict(rs);
        return finish_run_with(rs, EXIT_USAGE);
    }
    if (rs.opt_dry_run) {
        // From here on nothing is written or moved: the run decides as a real one and
        // records the effects (platform/dry_run.h).
        platform::start_dry_run();
    }
    print_banner(rs.opt_banner_only ? stdout : stderr);
    if (rs.opt_banner_only) {
        return finish_run_with(rs, EXIT_DONE);
    }
    if (rs.fixdat_file && !rs.opt_list && !rs.opt_rename) {
        // Only the runs that write the Miss list know what the collection misses.
        emit_message(rs, "--fixdat needs a list, rename, move or inplace run\n");
        return finish_run_with(rs, EXIT_USAGE);
    }

    if (!platform::get_current_directory(rs.start_dir)) {
        rs.start_dir.clear();
    }
    find_program_dir(rs);
    place_state(rs);
    if (!take_run_locks(rs)) {
        return finish_run_with(rs, EXIT_WRITE_FAILED);
    }
    load_config(rs);
    // Before the state is loaded: the database and the lists are those of the run's table.
    if (rs.dat_file && !use_dat_file(rs)) {
        platform::set_current_directory(rs.start_dir);
        return finish_run_with(rs, EXIT_USAGE);
    }
    if (!outputs_are_distinct(rs)) {
        return finish_run_with(rs, EXIT_USAGE);
    }
    load_have_state(rs);
    print_table_stats(rs);

    if (rs.opt_mess_export != 0) {
        export_mess_list(rs);
    } else if (rs.opt_audit) {
        run_audits(rs);
    } else {
        put_right_interrupted_runs(rs);
        run_walk_modes(rs);
    }
    platform::set_current_directory(rs.start_dir);
    finish_run(rs);
    return rs.write_failed ? EXIT_WRITE_FAILED : EXIT_DONE;
}
