// The collection report (--report) read back for the tests, through the strict CSV reader
// (csv_reader.h): the file must be RFC 4180 exactly as the program promises to write it,
// with CR LF line ends on every platform and quotes only where a field needs them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The columns a report has, in order.
extern const std::vector<std::string> REPORT_COLUMNS;

using ReportRecord = std::map<std::string, std::string>;  // column name -> field

// Reads the report at `path` into `rows` (the header row checked against REPORT_COLUMNS
// and not included). Fails with the reader's message when the file is missing or not as
// written.
::testing::AssertionResult read_report(const std::filesystem::path& path, std::vector<ReportRecord>& rows);

}  // namespace testing_support
