// The directory of the program's own file, and where the run's state lives.
//
// A portable copy keeps its database ("ZarnMSX1.db") and reads its configuration
// ("ZarnInfo.cfg") beside itself, in the program directory. An installed program cannot:
// its folder (/usr/bin) is not the user's to write, and the database would be lost in
// silence at the end of every run. So when the program directory is not writable, or is
// the folder the build installs programs to, the state moves to the user's folders:
//
//   database       <user data folder>/zarnmsx1/      ($XDG_DATA_HOME, ~/.local/share)
//   configuration  beside the program first, then
//                  <user config folder>/zarnmsx1/    ($XDG_CONFIG_HOME, ~/.config)
#pragma once

#include <string>

struct ConsoleState;

// Fills console.program_dir: the program's full path cut at its last separator, always
// ending with a separator. When the path cannot be read or holds no separator, the text that
// was read is kept whole and a separator appended.
void find_program_dir(ConsoleState& console);

// The directory part of `program_path` as find_program_dir forms it.
std::string program_dir_of(const std::string& program_path);

// Fills console.user_data_dir and console.user_config_dir (after find_program_dir): both empty for
// a portable copy, else the "zarnmsx1" folders below the user's data and configuration
// folders (a folder stays empty when the user has no home folder to put it in).
void place_state(ConsoleState& console);

// Whether a program in `program_dir` keeps its state in the user's folders: when the
// directory is not `writable`, or is `installed_bindir` (with or without its trailing
// separator; an empty `installed_bindir` matches nothing).
bool state_in_user_folders(const std::string& program_dir, bool writable, const std::string& installed_bindir);

// The directory the database lies in: console.user_data_dir when set, else
// console.program_dir.
const std::string& database_dir(const ConsoleState& console);

// Makes sure the database's directory exists before the database is written: creates
// console.user_data_dir level by level when it is set. Answers false when it could not.
bool make_database_dir(const ConsoleState& console);
