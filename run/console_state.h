// ConsoleState: what the run's messages and output files need. Every message goes
// through emit_message (messages.h), which reads the two console words and keeps the
// messages log; output files are placed in the start directory (the database in the
// program directory, output_files.h). The driver fills the two directories once, before
// anything is written.
#pragma once

#include <string>

#include "platform/file_stream.h"

struct ConsoleState {
    bool opt_quiet = false;    // the quiet word: nothing on the console
    bool opt_logmsgs = false;  // the logmsgs word: every message also to the messages log

    std::string start_dir;    // current directory when the run started
    std::string program_dir;  // directory of the program file, ending with a separator

    // Kept open for the whole run once the first message opened it; the driver closes it
    // at its end.
    platform::FileStream messages_log;
    bool opening_messages_log = false;  // guards against a second opening from its notice
};
