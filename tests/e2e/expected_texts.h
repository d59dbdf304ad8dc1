// Texts of the program that several end-to-end tests compare against.
#pragma once

#include <string>

#include "romdata/known_rom_table.h"
#include "romdata/table_stats.h"

namespace expected {

// Holds the program's fixed texts as whole strings and builds the one line whose numbers depend on
// the built-in table. The strings are compared character by character, so tabs, blanks and line
// ends count, and a change to the program's wording has to be made here as well. They are inline,
// so several test files can include the header and share one definition. stats_line() asks
// count_table_stats() for its figures and thus follows the table without an edit.
inline const std::string BANNER =
    "ZarnMSX1: MSX1 cartridge image manager, version 0.999.3 BETA\n"
    "Identifies, renames and lists MSX1 ROM images by their CRC-32\n";

// Adjacent literals join with nothing between them, so each line has to bring its own \n. The
// ENTER prompt in the middle belongs to the compared text, with the blank before its line end.
inline const std::string USAGE_BODY =
    "Usage: ZarnMSX1\t[rename|move|scan[d]|scannew[d]|list[d]|audit[1|2|3|4|5]\n"
    "\t\t[changes[-]][changesnew[-]][quiet][dirs|inplace][deep][sepX]\n\n"
    "rename     = Rename files\n"
    "move       = Move files\n"
    "scan       = Generate listing of all files [w/dirs]\n"
    "scannew    = Generate listing of unknown files [w/dirs]\n"
    "list       = Lists files you have/need without renaming [w/dirs]\n"
    "audit      = Various reports (audit1 audit2 etc)\n"
    "inplace    = Renames files in same dir, not making 'Ren' dir\n"
    "changes    = Log rename/move operations (- reverses)\n"
    "changesnew = Log rename/move operations that change a filename\n"
    "dirs       = Rename/move to dirs using Zarninfo.cfg info\n"
    "quiet      = Suppress most non-error messages\n"
    "sepX       = Replaces space in filenames with char X ('nosep' removes spaces)\n"
    "deep       = Adds more detail to SCAN + SCAN known files\n"
    "force63    = Force all filenames into Joliet CD format\n"
    "forcexbox  = Force all filenames into XBOX FATX format\n"
    "logmsgs    = Log all msgs to file\n"
    "oldformat  = Use old file format (ZarnWindows compatibility)\n"
    "Hit ENTER to continue \n"
    "Several output files are created (depending on selected options:)\n"
    "\n"
    "ZarnMSX1.db  = database of scanned ROMs\n"
    "MSX1Miss     = ROMs missing (if in rename/move/list mode)\n"
    "MSX1Have     = ROMS present (if in rename/move/list mode)\n"
    "MSX1Scan     = log of 'scan' and 'scannew'\n"
    "MSX1Log      = log of 'changes' and 'changesnew'\n"
    "MSX1Msgs     = log of all program msgs\n"
    "Zarn_ZIP     = log of ZIP errors\n"
    "Zarn_RAR     = log of RAR errors\n"
    "\n";

// The lines --help adds for the options whose words begin with "--".
inline const std::string DASH_OPTION_LINES =
    "--help, -h      = Show this help and exit\n"
    "--version       = Show the version and exit\n"
    "--dry-run, -n   = Decide every step, change nothing; print the plan\n"
    "--report <file> = Write a CSV report of every image examined to <file>\n"
    "--verify        = Take a CRC match only when size and SHA-1 agree too\n"
    "--torrentzip    = Pack each renamed image as TorrentZip; with list, check ZIPs\n"
    "--dat <file>    = Identify by a DAT file's entries, not the built-in table\n"
    "--fixdat <file> = Write the entries the collection misses as a DAT file\n";

// One text covers all the conflicts it lists, so matching it shows that the options were refused,
// not which pair caused it.
inline const std::string CONFLICT_LINES =
    "Cannot use more than one of 'scan', 'list' or 'rename'\n"
    "and cannot mix 'sep' and 'nosep' or 'dirs' and 'inplace'\n";

// The statistics line for the table's counts.
inline std::string stats_line()
{
    TableStats stats = count_table_stats();
    // The part in brackets disappears entirely at zero: with 3 unclassed the line has "entries (3
    // unclassed), ", with none just "entries, ". The comma is added afterwards, so it stands in
    // both forms.
    std::string unclassed_text = stats.unclassed ? " (" + std::to_string(stats.unclassed) + " unclassed)" : "";
    // The leading newline is part of the text and must be matched along with the line.
    return "\nStats: " + std::to_string(KNOWN_ROM_COUNT) + " entries" + unclassed_text + ", " +
           std::to_string(stats.redumps) + " redumps, " + std::to_string(stats.hacks) + " hacks/trainers, " +
           std::to_string(stats.bad_dumps) + " bad/overdumps\n";
}

}  // namespace expected
