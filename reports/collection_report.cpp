/*
 * Writes the collection report as CSV text: a header row when the report is opened, then one row
 * per write_report_row call. A single column table drives both, so names and cells stay aligned.
 * Opening comes first, since rows are dropped while no file is open, and closing comes last and
 * gives the verdict. A failed line only sets rs.report.failed; the run goes on and the failure is
 * told at the close.
 */
#include "reports/collection_report.h"

#include "run/pending_output.h"
#include "run/messages.h"
#include "run/run_settings.h"

namespace {

struct ReportColumn {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::string (*field)(const ReportRow& row);
    bool torrentzip_only = false;  // written only when --torrentzip checks (list, scan)
};

// The columns of the report, in order: the header row and every row come from here.
const ReportColumn REPORT_COLUMNS[] = {
    {"path", [](const ReportRow& row) { return row.path; }},
    {"member", [](const ReportRow& row) { return row.member; }},
    {"size", [](const ReportRow& row) { return std::to_string(row.size); }},
    {"crc32", [](const ReportRow& row) {
         // A missing CRC leaves the cell empty, which keeps it apart from a real CRC of zero,
         // "00000000". The value is padded to eight lower-case digits: 0x1a2b gives "00001a2b".
         return row.has_crc ? format_text("%08lx", static_cast<unsigned long>(row.crc)) : std::string();
     }},
    {"status", [](const ReportRow& row) { return row.status; }},
    {"name", [](const ReportRow& row) { return row.name; }},
    {"action", [](const ReportRow& row) { return row.action; }},
    {"note", [](const ReportRow& row) { return row.note; }},
    {"sha1", [](const ReportRow& row) { return row.sha1; }},
    {"mapper", [](const ReportRow& row) { return row.mapper; }},
    {"torrentzip", [](const ReportRow& row) { return row.torrentzip; }, true},
};

bool column_written(const RunSettings& rs, const ReportColumn& column)
{
    // Asked again for the header and for every row, so these options must not change while the
    // report is open, or cells would no longer stand under their names.
    return !column.torrentzip_only || (rs.opt_torrentzip && (rs.opt_list || rs.opt_scan));
}

void write_line(RunSettings& rs, const std::string& line)
{
    if (!rs.report.file.write_text(line + "\r\n")) {
        rs.report.failed = true;
    }
}

}  // namespace

std::string csv_field(const std::string& text)
{
    // Only text holding a comma, a quote or a line break needs quoting. Inside the quotes each
    // quote is doubled: 5" disk becomes "5"" disk".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

bool is_collection_report(const std::string& path)
{
    // The columns every version of the report has begun with; later columns may follow.
    static const std::string LEADING_COLUMNS = "path,member,size,crc32,status,name,action,note";
    platform::FileStream existing;
    if (!existing.open(path, "rb")) {
        // A file that cannot be opened, a missing one included, gives the same answer as one that
        // is not a report.
        return false;
    }
    std::string first_line;
    existing.read_line(first_line, LEADING_COLUMNS.size() + 1);
    // Only the beginning has to agree, so further columns such as ",sha1,mapper" do not matter. A
    // first line shorter than the prefix compares unequal.
    return first_line.compare(0, LEADING_COLUMNS.size(), LEADING_COLUMNS) == 0;
}

bool open_collection_report(RunSettings& rs)
{
    // Binary, so that the CR LF line ends are written as they are on every platform.
    if (!rs.report.file.open_despite_dry_run(rs.report_path, "wb")) {
        rs.report.failed = true;
        emit_message(rs, "Cannot write the report %s\n", rs.report_path.c_str());
        return false;
    }
    std::string header;
    for (const ReportColumn& column : REPORT_COLUMNS) {
        if (!column_written(rs, column)) {
            continue;
        }
        header += header.empty() ? column.name : std::string(",") + column.name;
    }
    write_line(rs, header);
    return true;
}

void write_report_row(RunSettings& rs, const ReportRow& row)
{
    if (!rs.report.file.is_open()) {
        return;
    }
    write_pending_output(rs);
    std::string line;
    // A flag is needed here, unlike in the header: an empty first cell leaves the line empty, and
    // testing that would lose the comma before the second cell.
    bool first = true;
    for (const ReportColumn& column : REPORT_COLUMNS) {
        if (!column_written(rs, column)) {
            continue;
        }
        line += (first ? "" : ",") + csv_field(column.field(row));
        first = false;
    }
    write_line(rs, line);
}

bool close_collection_report(RunSettings& rs)
{
    // Taken before the close, because it decides on the message: a report that failed to open was
    // already reported then, and only the result has to tell of it here.
    bool opened = rs.report.file.is_open();
    if (opened && !rs.report.file.close()) {
        rs.report.failed = true;
    }
    if (rs.report.failed && opened) {
        emit_message(rs, "Cannot write the report %s\n", rs.report_path.c_str());
    }
    return !rs.report.failed;
}
