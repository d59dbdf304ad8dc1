// The directory of the program's own file, where the database and the configuration
// file lie.
#pragma once

#include <string>

struct ConsoleState;

// Fills console.program_dir: the program's full path cut at its last separator, always ending
// with a separator. When the path cannot be read or holds no separator, the text that
// was read is kept whole and a separator appended.
void find_program_dir(ConsoleState& console);

// The directory part of `program_path` as find_program_dir forms it.
std::string program_dir_of(const std::string& program_path);
