// Placement of every output and log file.
//
//  - a name that contains ".db" anywhere lies in the database's directory, unchanged: the
//    program directory, or the user's data folder for an installed program (see
//    program_dir.h);
//  - any other name lies in the start directory, with ".txt" added unless the name
//    already contains ".txt"; when it cannot be opened there, it is tried in the
//    fall-back root directory ("/" on POSIX), formed the same way, and the notice
//    "Using default log: %s\n" names the path used. This holds for reading as well.
#pragma once

#include <string>

#include "platform/file_stream.h"
#include "platform/replacing_file.h"

struct ConsoleState;

// The path where `name` is first looked for (start or program directory).
std::string output_file_path(const ConsoleState& console, const std::string& name);
// The path of the fall-back place for `name`.
std::string fallback_output_file_path(const std::string& name);

// Tests point the fall-back place at a folder of their own instead of "/"; an empty text
// restores the platform's. A test seam: test builds only (ZARN_TEST_SEAMS).
void set_fallback_root_for_testing(const std::string& dir);

// Opens `name` by the placement rule with a C stream mode ("r", "rb", "w", "wb", "a").
// The result is not open when neither place worked (silently).
platform::FileStream open_output_file(ConsoleState& console, const std::string& name, const char* mode);

// As open_output_file, but instead of emitting the fall-back notice it hands its text
// back in `notice` (empty when the first place worked or nothing opened).
platform::FileStream open_output_file_noting(ConsoleState& console, const std::string& name,
                                             const char* mode, std::string& notice);

// As open_output_file, for the files that later runs read back (the database and the Have
// list): `mode` is "w" or "wb", and the contents go to a new file beside the old one that
// takes its place only when commit() finds every write done (platform/replacing_file.h),
// so a write that fails leaves the earlier file exactly as it was. The places tried and
// the fall-back notice are those of open_output_file.
platform::ReplacingFile open_state_file_to_rewrite(ConsoleState& console, const std::string& name, const char* mode);
