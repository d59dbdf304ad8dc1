// RunOptions: what the command line asked for.
//
// parse_options fills them before anything else runs; from then on they are only read,
// apart from the one step below that the driver takes on purpose before the walk. The
// two console words (quiet, logmsgs) live with the console (console_state.h), and
// oldformat with the configuration (run_config.h), since the configuration file may
// change it.
#pragma once

#include <optional>
#include <string>

struct RunOptions {
    // Run modes; their values are summed into the mode count.
    bool opt_rename = false;
    bool opt_move = false;
    bool opt_inplace = false;
    bool opt_offload = false;
    bool opt_scan = false;
    bool opt_scannew = false;
    bool opt_list = false;
    bool opt_recurse_list = false;
    bool opt_recurse_scan = false;
    bool opt_audit = false;
    bool audit1 = false;
    bool audit2 = false;
    bool audit3 = false;
    bool audit4 = false;
    bool audit5 = false;
    int opt_mess_export = 0;  // 1: export the table; 2: a conflict of words was found
    bool opt_mess_keep_years = false;
    bool opt_banner_only = false;

    // Modifiers.
    bool opt_nodb = false;
    bool opt_deep = false;
    bool opt_dirs = false;
    bool opt_sep = false;
    char sep_char = ' ';
    bool opt_nosep = false;
    bool opt_force63 = false;
    bool opt_forcexbox = false;
    bool opt_changes = false;
    bool changes_log_all = true;
    bool opt_changes_reversed = false;
    std::string config_section = "[MSX1]";

    // Options whose words begin with "--" (see app/dash_options.h).
    bool opt_help = false;     // --help, -h
    bool opt_version = false;  // --version
    bool opt_dry_run = false;  // --dry-run, -n: every step decided, nothing changed on disk
    bool opt_report = false;   // --report <file>: write the collection report to report_path
    std::string report_path;
    bool opt_verify = false;   // --verify: a CRC match counts when size and SHA-1 agree too
    // --torrentzip: rename runs pack every image they name as a one-member TorrentZip
    // archive; list and scan runs name every ZIP of a known image that is not in that form.
    bool opt_torrentzip = false;
    // --dat <file>: the DAT whose entries replace the built-in table for the run.
    std::optional<std::string> dat_file;
    // --fixdat <file>: where the entries the collection misses are written as a DAT.
    std::optional<std::string> fixdat_file;
};

// The options the walk runs with, derived from the parsed ones; the driver's one change
// to the options, made once the mode count has chosen a walk mode. A list run takes the
// rename step (which moves nothing in list mode) and ends like a rename run, with the
// lists and the database written, so it sets opt_rename.
void derive_walk_options(RunOptions& options);

// Whether the run packs the images it names (--torrentzip in a rename, move or inplace
// run). Such a run reads every archive member it renames, since the packed archive is
// made from the bytes, and names it by the CRC-32 of those bytes.
inline bool packs_images(const RunOptions& options)
{
    return options.opt_torrentzip && options.opt_rename && !options.opt_list && !options.opt_offload;
}
