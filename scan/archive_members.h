// Handlers of the archive files the walk finds: each opens its archive through its adapter
// (zip_member_source.h, rar_member_source.h, gz_member_source.h, sevenzip_member_source.h),
// reports an archive that cannot be used, and hands the others to the one member plan
// (member_plan.h). `name` is a bare file name in the current directory, `size` its size
// as listed or, for a file the listing did not look up, as it is now (listed_size.h).
#pragma once

#include <string>

#include "scan/listed_size.h"

struct RunSettings;

void process_zip_archive(RunSettings& rs, const std::string& name, ListedSize size);
void process_rar_archive(RunSettings& rs, const std::string& name, ListedSize size);
void process_gz_file(RunSettings& rs, const std::string& name, ListedSize size);
// Built where ZARN_7Z is on (libarchive found).
void process_sevenzip_archive(RunSettings& rs, const std::string& name, ListedSize size);
