// ConsoleState: what the run's messages and output files need. Every message goes
// through emit_message (messages.h), which reads the two console words and keeps the
// messages log; output files are placed in the start directory (the database in the
// program directory or the user's data folder, output_files.h). The driver fills the
// directories once, before anything is written. Whatever fails to be written or moved
// is noted here for the exit status.
#pragma once

#include <functional>
#include <string>

#include "platform/file_stream.h"

struct ConsoleState {
    bool opt_quiet = false;    // the quiet word: nothing on the console
    bool opt_logmsgs = false;  // the logmsgs word: every message also to the messages log

    std::string start_dir;    // current directory when the run started
    std::string program_dir;  // directory of the program file, ending with a separator
    // Where the state lives when the program's folder is not the user's to write (see
    // program_dir.h); both end with a separator, and both are empty for a portable copy,
    // whose database and configuration lie beside it.
    std::string user_data_dir;    // the database
    std::string user_config_dir;  // the configuration file, read when none lies beside the program

    // Kept open for the whole run once the first message opened it; the driver closes it
    // at its end.
    platform::FileStream messages_log;
    bool opening_messages_log = false;  // guards against a second opening from its notice
    bool console_mid_line = false;  // the last message on the console did not end its line

    // The lines of an image that wait for its SHA-1 (run/pending_output.h); empty when
    // nothing waits.
    std::function<void()> pending_output;

    // Something the run had to write or move could not be written or moved (a list, the
    // database, the scan listing, the changes log, a move that failed other than by the
    // designed duplicate roads). Set where it happens; the run then ends with status 1.
    bool write_failed = false;
};
