#include "support/report_reader.h"

#include <cstdio>
#include <sstream>

namespace testing_support {

const std::vector<std::string> REPORT_COLUMNS = {"path", "member", "size", "crc32", "status", "name", "action", "note", "sha1", "mapper"};

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

}  // namespace

::testing::AssertionResult read_report(const std::filesystem::path& path, std::vector<ReportRecord>& rows)
{
    rows.clear();
    std::string command = "python3 '" ZARN_SOURCE_DIR "/tests/support/read_report.py' '" + path.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return ::testing::AssertionFailure() << "cannot start " << command;
    }
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        return ::testing::AssertionFailure() << "the report reader refused " << path;
    }
    std::vector<std::string> records = split(out, '\x1e');
    if (records.empty()) {
        return ::testing::AssertionFailure() << "no header row";
    }
    // A record's fields; an empty last field leaves no piece behind, so pad to the header.
    auto fields_of = [](const std::string& record) {
        std::vector<std::string> fields;
        std::string field;
        for (char c : record) {
            if (c == '\x1f') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        return fields;
    };
    if (fields_of(records[0]) != REPORT_COLUMNS) {
        return ::testing::AssertionFailure() << "header row: " << records[0];
    }
    for (size_t i = 1; i < records.size(); ++i) {
        std::vector<std::string> fields = fields_of(records[i]);
        if (fields.size() != REPORT_COLUMNS.size()) {
            return ::testing::AssertionFailure() << "row " << i << " has " << fields.size() << " fields";
        }
        ReportRecord row;
        for (size_t c = 0; c < fields.size(); ++c) {
            row[REPORT_COLUMNS[c]] = fields[c];
        }
        rows.push_back(row);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
