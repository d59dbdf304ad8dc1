// Messages about archives: the ZIP reader's failures and archives that rename runs leave
// alone.
#pragma once

#include <string>

#include "archive/zip/zip_failure.h"

struct ConsoleState;
struct RunSettings;

// The one routine through which every failure of the ZIP reader is reported: "Error in
// zipfile %s\n%s\n" (path and long message) on the console unless quiet, and always the
// line "Error in zipfile %s: %s\n" (path and short message) appended to "Zarn_ZIP.txt",
// which is opened and closed for each line. A failure that is not to be reported is
// passed over.
void report_zip_failure(ConsoleState& console, const std::string& path, const ZipFailure& failure);

// Why a rename run leaves an archive alone: a program member ("Please don't rename
// emulator distros ... skipping %s\n", unless the archive holds no image at all) and/or
// several images ("Multiple ROMS found in %s ... skipping\n"). Nothing in list and scan
// runs.
void report_skipped_archive(RunSettings& rs, int member_count, const std::string& name, bool program_seen);
