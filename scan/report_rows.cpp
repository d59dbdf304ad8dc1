#include "scan/report_rows.h"

#include "platform/file_system.h"
#include "rename/extensions.h"
#include "rename/park_tag.h"
#include "romdata/known_rom_table.h"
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
    case ImageAction::NONE: break;
    }
    return "none";
}

bool is_parking_path(const std::string& path)
{
    size_t last = path.find_last_of(platform::PATH_SEPARATOR);
    return path.compare(last == std::string::npos ? 0 : last + 1, std::string(PARK_TAG).size(), PARK_TAG) == 0;
}

// A file the walk would examine: an image, or an archive that may hold one.
bool examined_by_walk(const RunSettings& rs, const std::string& path)
{
    return match_extension_list(rs.extension_list, path) || match_extension_list(".zip.rar.gz", path);
}

}  // namespace

bool begin_collection_report(RunSettings& rs)
{
    platform::DirEntry existing;
    if (examined_by_walk(rs, rs.report_path) && platform::stat_entry(rs.report_path, existing)) {
        rs.report.failed = true;
        emit_message(rs, "Cannot write the report %s (it would replace a file of the collection)\n",
                     rs.report_path.c_str());
        return false;
    }
    return open_collection_report(rs);
}

void report_identified_image(RunSettings& rs, const std::string& name, uint32_t size, uint32_t crc, int entry)
{
    if (!reporting(rs)) {
        return;
    }
    CollectionReport& report = rs.report;
    ReportRow row = row_for(rs, name, size, entry >= 0 ? "known" : "unknown");
    row.has_crc = true;
    row.crc = crc;
    auto parked = report.parked_status.find(row.path);
    if (rs.second_pass && parked != report.parked_status.end()) {
        row.status = parked->second;
    } else if (!report.crcs_met.insert(crc).second) {
        row.status = "duplicate";
    }
    if (entry >= 0) {
        row.name = known_rom_name(entry);
    }
    row.action = action_text(rs.image_action);
    row.note = rs.image_action.note;
    if (rs.image_action.kind == ImageAction::MOVED && is_parking_path(rs.image_action.path)) {
        report.parked_status[rs.image_action.path] = row.status;
    }
    write_report_row(rs, row);
}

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
