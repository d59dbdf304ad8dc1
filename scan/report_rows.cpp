/*
 * Turns what became of each file into rows of the collection report: row_for fills the fields that
 * the rows share, each report routine adds its own, and write_report_row takes the result. Until
 * begin_collection_report has got the report file open, the report routines do nothing. Two
 * records in rs.report outlive a single row: the CRCs met so far, which decide duplicates, and the
 * statuses of parked images, which carry a first-pass verdict over to the second pass.
 */
#include "scan/report_rows.h"

#include "platform/file_system.h"
#include "rename/park_tag.h"
#include "romdata/known_rom_table.h"
#include "romdata/table_view.h"
#include "run/collection_report.h"
#include "run/messages.h"
#include "run/planned_steps.h"
#include "run/run_settings.h"

namespace {

bool reporting(const RunSettings& rs) { return rs.report.file.is_open(); }

ReportRow row_for(const RunSettings& rs, const std::string& name, uint64_t size, const char* status)
{
    ReportRow row;
    row.path = start_relative_path(rs, name);
    row.member = rs.member_name;
    row.size = size;
    row.status = status;
    return row;
}

std::string action_text(const ImageAction& action)
{
    switch (action.kind) {
    case ImageAction::MOVED: return "moved to " + action.path;
    case ImageAction::DUPLICATE: return "duplicate to " + action.path;
    case ImageAction::KEPT: return "kept";
    case ImageAction::PACKED: return "pack to " + action.path;
    case ImageAction::REPACKED: return "repack to " + action.path;
    case ImageAction::NONE: break;
    }
    return "none";
}

// Tests the last path component alone, so a folder with the tag in its name does not count.
// Without a separator the comparison starts at 0; for "a/b.rom", with "/" as the separator, it
// starts at 2.
bool is_parking_path(const std::string& path)
{
    size_t last = path.find_last_of(platform::PATH_SEPARATOR);
    return path.compare(last == std::string::npos ? 0 : last + 1, std::string(PARK_TAG).size(), PARK_TAG) == 0;
}

}  // namespace

bool begin_collection_report(RunSettings& rs)
{
    // A report replaces only an earlier report: a mistyped name must never cost the user
    // an image, a part of a split image, a list or anything else that already exists.
    platform::DirEntry existing;
    if (platform::stat_entry(rs.report_path, existing) && !is_collection_report(rs.report_path)) {
        rs.report.failed = true;
        emit_message(rs, "Cannot write the report %s (it would replace a file that is not a report)\n",
                     rs.report_path.c_str());
        return false;
    }
    return open_collection_report(rs);
}

void report_identified_image(RunSettings& rs, const std::string& name, uint32_t size, uint32_t crc, int entry,
                             const VerifiedMatch& verified)
{
    if (!reporting(rs)) {
        return;
    }
    CollectionReport& report = rs.report;
    ReportRow row = row_for(rs, name, size, entry >= 0 ? "known" : "unknown");
    row.has_crc = true;
    row.crc = crc;
    // The parked status has to win over the duplicate test below: the first pass may already have
    // put this CRC in crcs_met, and the second pass would then call the image a duplicate of
    // itself.
    auto parked = report.parked_status.find(row.path);
    if (rs.second_pass && parked != report.parked_status.end()) {
        row.status = parked->second;
    } else if (verified.mismatched_entry >= 0) {
        // Not the entry's image, so no copy of it: a later real copy is not a duplicate.
        row.status = "mismatch";
    } else if (!report.crcs_met.insert(crc).second) {
        row.status = "duplicate";
    }
    if (entry >= 0) {
        row.name = known_rom_name(entry);
        row.mapper = known_rom_details(entry).mapper;
    }
    row.action = action_text(rs.image_action);
    row.note = rs.image_action.note;
    row.torrentzip = rs.torrentzip_verdict;
    // A mismatch replaces the action's note, while a CRC-only match keeps it: the note "x" becomes
    // "crc-only; x".
    if (verified.mismatched_entry >= 0) {
        row.note = std::string("size or SHA-1 differs from ") + known_rom_name(verified.mismatched_entry);
    } else if (verified.crc_only) {
        row.note = row.note.empty() ? "crc-only" : "crc-only; " + row.note;
    }
    row.sha1 = verified.sha1;
    // Keyed by the destination, the path under which the second pass looks the file up. The status
    // must be final by this point.
    if (rs.image_action.kind == ImageAction::MOVED && is_parking_path(rs.image_action.path)) {
        report.parked_status[rs.image_action.path] = row.status;
    }
    write_report_row(rs, row);
}

// The CRC is not added to crcs_met, so this row does not turn a later image with the same CRC into
// a duplicate.
void report_not_a_cartridge(RunSettings& rs, const std::string& name, uint32_t size, uint32_t crc)
{
    if (!reporting(rs)) {
        return;
    }
    ReportRow row = row_for(rs, name, size, "unknown");
    row.has_crc = true;
    row.crc = crc;
    row.note = "no cartridge header";
    write_report_row(rs, row);
}

void report_bad_size(RunSettings& rs, const std::string& name, uint64_t size)
{
    if (reporting(rs)) {
        write_report_row(rs, row_for(rs, name, size, "bad-size"));
    }
}

void report_unreadable(RunSettings& rs, const std::string& name, uint64_t size, const std::string& reason)
{
    if (!reporting(rs)) {
        return;
    }
    ReportRow row = row_for(rs, name, size, "unreadable");
    row.note = reason;
    write_report_row(rs, row);
}
