// RunSettings: the one record of a run. It holds every option of the command line, the
// run mode, and the run's state (directories, pass flags, the image buffer, the open
// scan listing and messages log, and the counters kept beside the built-in table).
// There is one instance per run; every subsystem receives it by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/collection_report.h"
#include "run/image_action.h"
#include "run/pattern_table.h"
#include "platform/file_stream.h"

// The one growable block that holds the image under examination. The block is
// `capacity` + ROM_BUFFER_SLACK bytes long, so an image of `capacity` bytes fits with room
// to spare; see ensure_rom_buffer.
struct RomBuffer {
    std::unique_ptr<uint8_t[]> bytes;  // null when there is no block
    uint32_t capacity = 0;             // size of the last request that made the block
};

struct RunSettings {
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
    bool opt_quiet = false;
    bool opt_logmsgs = false;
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
    bool opt_oldformat = false;
    std::string config_section = "[MSX1]";

    // Options whose words begin with "--" (see dash_options.h).
    bool opt_help = false;     // --help, -h
    bool opt_version = false;  // --version
    bool opt_dry_run = false;  // --dry-run, -n: every step decided, nothing changed on disk
    bool opt_report = false;   // --report <file>: write the collection report to report_path
    std::string report_path;

    // Run state.
    std::string start_dir;    // current directory when the run started
    std::string program_dir;  // directory of the program file, ending with a separator
    // Where the state lives when the program's folder is not the user's to write (see
    // program_dir.h); both end with a separator, and both are empty for a portable copy,
    // whose database and configuration lie beside it.
    std::string user_data_dir;    // the database
    std::string user_config_dir;  // the configuration file, read when none lies beside the program
    bool use_archive_crc = false;
    std::string extension_list = ".rom.mx1";
    bool second_pass = false;
    bool needs_second_pass = false;
    bool ren_dir_ready = false;
    RomBuffer rom_buffer;
    std::string container_ext;
    bool from_archive = false;
    bool rar3_seen = false;
    std::string walk_dir;      // the walk's current directory relative to start_dir: "" or
                               // ending with a separator ("sub/deeper/")
    std::string member_name;   // the archive member under examination ("" for a loose or
                               // gzip file); set by the ZIP and RAR handlers
    ImageAction image_action;  // what the rename step did with the image under examination
    CollectionReport report;
    // Something the run had to write or move could not be written or moved (a list, the
    // database, the scan listing, the changes log, a move that failed other than by the
    // designed duplicate roads). Set where it happens; the run then ends with status 1.
    bool write_failed = false;

    // The configuration file's patterns; config_loaded is set once the file was read to
    // its end (or to the pattern limit).
    PatternTable patterns;
    bool config_loaded = false;

    // Files kept open for the whole run; the driver closes them at its end.
    platform::FileStream messages_log;
    bool opening_messages_log = false;  // guards against a second opening from its notice
    platform::FileStream scan_listing;
    bool console_mid_line = false;  // the last message on the console did not end its line

    // Counters kept beside the built-in table, one element per entry (same index).
    std::vector<uint32_t> known_crc;
    std::vector<int8_t> have_count;
    std::vector<int8_t> session_count;
};
