// The names of the program, its output files and its directories. All are formed at run
// time from the family word and the system name, so that one source serves every system.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* SYSTEM_NAME = "MSX1";
inline constexpr const char* FAMILY_WORD = "Zarn";
// The build's version (ZARN_VERSION, from the CMake project) and its release stage.
inline constexpr const char* VERSION_TEXT = ZARN_VERSION " BETA";

// "ZarnMSX1"
std::string program_name();
// "MSX1" followed by `suffix`, e.g. system_file_name("Have") gives "MSX1Have".
std::string system_file_name(const char* suffix);
// "ZarnMSX1.db"
std::string database_file_name();
// The database of a run: "ZarnMSX1.db" for the built-in table; for a run whose table is the
// DAT file `dat_file` (--dat), "ZarnMSX1-<stem>.db" with the file's name without its
// folders and its extension ("lists/MSX ROMs.dat" gives "ZarnMSX1-MSX ROMs.db"), so that
// what the user has of one table never marks entries of another.
//
// A name stays within DATABASE_NAME_MAX bytes, the longest file name POSIX file systems
// take (255 bytes) and, as UTF-8 never needs more bytes than UTF-16 units, within Windows'
// 255 characters too. A stem that would pass it is cut (never inside a UTF-8 character)
// and followed by "~" and the eight lower-case hexadecimal digits of a 32-bit FNV-1a hash
// of the whole stem: "ZarnMSX1-<first bytes of the stem>~<hash>.db", at most 255 bytes, so
// two long DATs whose names share their first 234 bytes still keep databases of their own.
// Every name that fits is the one earlier versions gave, so no database is lost to the rule.
inline constexpr size_t DATABASE_NAME_MAX = 255;
std::string database_file_name(const std::optional<std::string>& dat_file);
// "MSX1Scan", "MSX1Dupes", "MSX1Ren": the three names that have builders of their own.
const std::string& scan_file_name();
const std::string& dupes_dir_name();
const std::string& ren_dir_name();
