// A count of the calls by which this program may have added, taken out or renamed a name
// in some folder: every open for writing, every move, removal, replacement and directory
// creation, counted whether or not it succeeded. A reading of a folder taken at one count
// stands for the folder as this program has left it only while the count stays the same
// (folder_reading_posix.h). Only platform/ includes it.
#pragma once

#include <cstdint>

namespace platform {

void note_own_change();
uint64_t own_changes();

}  // namespace platform
