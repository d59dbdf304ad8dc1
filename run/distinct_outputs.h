// No two outputs of one run may be the same file: the one written later would wipe what
// the other wrote (a report emptied by the Have list, the changes log's new line by the
// report, a report and a fixdat given one name).
#pragma once

#include <string>
#include <vector>

struct RunSettings;

// One file the run will write, as the user is told about it.
struct RunOutput {
    std::string what;  // "the report", "the Have list", ...
    std::string path;  // where it is first opened: as given for --report and --fixdat
                       // (relative to the start directory), by the placement rule
                       // (output_files.h) for the program's own files
};

// Every file that a run of the parsed options may write, for its mode: the messages log
// (logmsgs); in every walk mode the ZIP and RAR error logs and the report (--report); the
// scan listing (scan modes); in rename, move, inplace and list runs the Miss and Have lists,
// both duplicate lists, the database (unless nodb), the changes log (changes) and the
// fixdat (--fixdat). A file that a run writes only when something is found counts all the
// same. Call it before the walk (the options not yet derived for it, run_options.h).
std::vector<RunOutput> planned_outputs(const RunSettings& rs);

// Checks that no two of planned_outputs(rs) are the same file (platform/file_identity.h),
// from the start directory, before anything is written. Answers false after
// "Cannot write both %s %s and %s %s: they are the same file\n" for the first two found.
bool outputs_are_distinct(RunSettings& rs);
