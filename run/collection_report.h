// The collection report (--report <file>): one CSV row for every image the run examined,
// in walk order, after a header row of the column names. The file follows RFC 4180:
// fields separated by commas; a field that holds a comma, a double quote, a CR or an LF
// is put in double quotes with its quotes doubled; every line ends with CR LF, on every
// platform.
//
// Columns, in order (REPORT_COLUMNS in collection_report.cpp is the one list of them):
//   path    the file, relative to the start directory, with the platform's separator
//   member  the member's name inside a ZIP or RAR; empty for a loose or gzip file
//   size    the image's size in bytes
//   crc32   eight lower-case hexadecimal digits, as the scan listing writes them; empty
//           when no CRC was had (unreadable, outside the size window)
//   status  known, unknown, duplicate (a further copy of an image met earlier in the
//           run), bad-size (outside the size window), unreadable, or mismatch (--verify:
//           the CRC of an entry whose size or SHA-1 the image does not have)
//   name    the canonical name of a known image
//   action  "moved to <path>", "duplicate to <path>", "kept" or "none"
//   note    why an image was unreadable or kept, and other remarks ("crc-only": --verify
//           could confirm the image by its CRC alone, as the entry gives no SHA-1)
//   sha1    the image's SHA-1 (40 lower-case hexadecimal digits) where the run computed it
//   mapper  the cartridge's mapper where the table gives one ("ascii8", "konami_scc", ...)
//   torrentzip  only with --torrentzip in list and scan runs: for a ZIP's member "yes"
//           when the archive is in TorrentZip form, "no: <field>" naming the first field
//           found wrong; empty for other files
// A dry run's report says what would be done.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/file_stream.h"

struct RunSettings;

struct ReportRow {
    std::string path;
    std::string member;
    uint64_t size = 0;
    bool has_crc = false;
    uint32_t crc = 0;
    std::string status;
    std::string name;
    std::string action = "none";
    std::string note;
    std::string sha1;
    std::string mapper;
    std::string torrentzip;
};

// The report's part of the run state.
struct CollectionReport {
    platform::FileStream file;  // open while rows are written
    bool failed = false;        // opening or a write failed
    std::set<uint32_t> crcs_met;                      // CRCs examined so far in the run
    std::map<std::string, std::string> parked_status;  // parked path -> its first-pass status
};

// Opens `rs.report_path` (relative to the current directory) for writing, also in a dry
// run, and writes the header row. Answers false, after "Cannot write the report %s\n",
// when it cannot be created.
bool open_collection_report(RunSettings& rs);

// Whether the existing file `path` is a report written earlier: its first line starts
// with the report's leading columns. Only such a file may be replaced by a new report.
bool is_collection_report(const std::string& path);

// Appends one row when the report is open. A failed write marks the report failed.
void write_report_row(RunSettings& rs, const ReportRow& row);

// Closes the report if it is open. Answers false, after "Cannot write the report %s\n",
// when the report failed at any point (its opening included).
bool close_collection_report(RunSettings& rs);

// One field as the report writes it: quoted when it holds a comma, a quote, CR or LF.
std::string csv_field(const std::string& text);
