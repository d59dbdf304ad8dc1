// The one plan by which the images inside an archive are found, whatever the archive's
// kind (member_source.h).
//
// First phase: every member is visited. List and scan runs identify each image member
// (list runs by its stored CRC when the table knows it, otherwise by reading it; scan runs
// always read it); other runs count the image members and look for program (".exe")
// members, unless offloading. An archive with several images or a program is then left
// alone in rename runs (report_skipped_archive).
//
// Second phase, rename, move, in-place and offload runs only: the archive's first image
// member decides the archive's new name. It is identified by its stored CRC when the rules
// allow and the table knows it, otherwise read; the archive is closed before it is
// identified. With no image member at all: "NO %s %s found in %s\n".
//
// With --verify no stored CRC spares a read (stored_crc_suffices, identify.h): every image
// member is read and hashed.
//
// Every member handed to identify_image is named in the image's origin (ImageOrigin), and
// its stored CRC is looked up in the table once.
#pragma once

#include <string>

#include "scan/member_source.h"

struct RunSettings;

// Runs both phases over `members`, an archive already open, held by the file `name` in the
// current directory. Closes the archive on every way out.
void run_member_plan(RunSettings& rs, const std::string& name, MemberSource& members);
