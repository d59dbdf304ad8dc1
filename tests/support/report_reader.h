// The collection report read back through Python's csv module (read_report.py), which
// also checks that the file is RFC 4180 with CR LF line ends as the program writes it.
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
// and not included). Fails with the reader's message when the file is not as written.
::testing::AssertionResult read_report(const std::filesystem::path& path, std::vector<ReportRecord>& rows);

}  // namespace testing_support
