// The walk over the collection.
#pragma once

#include <string>

struct RunSettings;

// Walks the current directory, which messages name `dir` (always "." in this program), depth first
// and in pre-order, handing every file to process_file by its bare name while its
// directory is current. Subdirectories are entered only when the run recurses (listd,
// scand, scannewd, offload); hidden ones never. A subdirectory that holds a noscan marker
// is announced and skipped with everything below it. In the second pass only files whose
// names hold "{Zarn}" are handed on. The current directory is the same on return as on
// entry.
void walk_directory(RunSettings& rs, const std::string& dir);

// True when "_noscan.Zarn" or "_noscan.ZarnMSX1" exists in the current directory.
bool has_noscan_marker();
