#include "app/run_driver.h"

#include <cstdio>

#include "app/command_line.h"
#include "run/messages.h"
#include "run/program_dir.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "app/usage.h"
#include "reports/audits.h"
#include "config/config_file.h"
#include "config/pattern_match.h"
#include "reports/mess_export.h"
#include "platform/dry_run.h"
#include "platform/file_system.h"
#include "romdata/have_lists.h"
#include "romdata/have_state.h"
#include "romdata/table_stats.h"
#include "scan/report_rows.h"
#include "scan/walk.h"

namespace {

// The buffer size asked for before the walk: room for the largest image and its joins.
constexpr uint32_t WALK_BUFFER_SIZE = 0x90000;

// The usage path: no mode, or a word that was not understood.
void run_usage_path(RunSettings& rs)
{
    rs.opt_banner_only = true;
    print_usage(rs);
    std::fflush(stderr);
    print_table_stats(rs);
}

void report_conflict(const RunSettings& rs)
{
    print_usage(rs);
    std::fputs("Cannot use more than one of 'scan', 'list' or 'rename'\n", stderr);
    std::fputs("and cannot mix 'sep' and 'nosep' or 'dirs' and 'inplace'\n", stderr);
}

// The walk modes: rename, move, inplace, offload, list and scan.
void run_walk_modes(RunSettings& rs)
{
    if (rs.opt_report) {
        begin_collection_report(rs);
    }
    ensure_rom_buffer(rs, WALK_BUFFER_SIZE);
    if (rs.opt_list) {
        // A list run ends like a rename run (the lists and the database are written),
        // while the rename step itself moves nothing in list mode.
        rs.opt_rename = true;
    }
    if (rs.rom_buffer.bytes) {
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
        emit_message(rs, "Failed to get memory buffers\n");
        rs.write_failed = true;  // nothing was examined, so nothing the run had to do was done
    }
    free_rom_buffer(rs);
    if (rs.opt_rename) {
        write_miss_list(rs, [&rs](int entry) { return excluded_from_miss_list(rs, entry); });
        write_have_list(rs);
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
    rs.config_section = "[MSX1]";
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

    if (!platform::get_current_directory(rs.start_dir)) {
        rs.start_dir.clear();
    }
    find_program_dir(rs);
    place_state(rs);
    rs.use_archive_crc = true;
    load_config(rs);

    if (!load_have_state(rs)) {
        emit_message(rs, "Database format error detected\n");
        platform::set_current_directory(rs.start_dir);
        return finish_run_with(rs, EXIT_WRITE_FAILED);
    }
    print_table_stats(rs);

    if (rs.opt_mess_export != 0) {
        export_mess_list(rs);
    } else if (rs.opt_audit) {
        run_audits(rs);
    } else {
        run_walk_modes(rs);
    }
    platform::set_current_directory(rs.start_dir);
    finish_run(rs);
    return rs.write_failed ? EXIT_WRITE_FAILED : EXIT_DONE;
}
