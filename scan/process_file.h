// The hand-over of every file the walk finds.
#pragma once

#include <string>

#include "scan/listed_size.h"

struct RunSettings;

// `name` is a bare file name in the current directory, `size` its size as listed (low 32
// bits) or, for a file the listing did not look up, as the file tells it (listed_size.h).
// ".zip", ".rar", ".gz" and (in a build with 7z, ZARN_7Z) ".7z" files go to their archive
// handlers whatever the extension list holds; any other file is read as an image when its
// name matches the extension list.
void process_file(RunSettings& rs, const std::string& name, ListedSize size);

// Reads a loose file whose name matches the extension list and identifies it. A file
// that does not open (missing, a dangling link, not a regular file) gives "Cannot open
// %s\n"; one that opens but whose size lies outside the image window is reported by
// identify_image without being read or having a buffer made for it.
void process_loose_file(RunSettings& rs, const std::string& name, ListedSize size);
