/*
 * Loads a report file whole, has the strict CSV reader split it, and turns each record after the
 * header into a map keyed by column name. Every failure carries the path, and a format failure
 * also shows the first 400 bytes of the text.
 */
#include "support/report_reader.h"

#include <fstream>
#include <iterator>

#include "support/csv_reader.h"

namespace testing_support {

const std::vector<std::string> REPORT_COLUMNS = {"path", "member", "size", "crc32", "status", "name", "action", "note", "sha1", "mapper"};

::testing::AssertionResult read_report(const std::filesystem::path& path, std::vector<ReportRecord>& rows)
{
    rows.clear();
    // Binary mode keeps CR LF as it is in the file, so that the reader can check the line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ::testing::AssertionFailure() << "no report at " << path.string();
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<CsvRecord> records;
    std::string error;
    if (!read_csv(text, CsvQuoting::ONLY_WHERE_NEEDED, records, error)) {
        return ::testing::AssertionFailure() << path.string() << " is not as the program writes it: " << error
                                             << "\n" << text.substr(0, 400);
    }
    // Names and order must both match, because the loop below pairs fields with columns by
    // position alone. A header with nothing after it is a success with no rows.
    if (records.empty() || records.front() != REPORT_COLUMNS) {
        return ::testing::AssertionFailure() << path.string() << ": no header row of the report's columns\n"
                                             << text.substr(0, 400);
    }
    for (size_t i = 1; i < records.size(); ++i) {
        ReportRecord row;
        for (size_t c = 0; c < REPORT_COLUMNS.size(); ++c) {
            row[REPORT_COLUMNS[c]] = records[i][c];
        }
        rows.push_back(std::move(row));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
