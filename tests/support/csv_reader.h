// A strict reader of RFC 4180 CSV text, for the tests that read back what the program
// wrote. It is strict on purpose: a fault in a writer must show as a refusal here, not be
// smoothed over as lenient readers do. Free of GoogleTest, so that a fuzz target uses it
// too.
//
// What it takes:
//   - records that each end with CR LF, the last one too (RFC 4180 lets the last record
//     go without, but the program's writers end every line);
//   - fields separated by commas; a field is either unquoted, holding no comma, double
//     quote, CR or LF, or wholly in double quotes, inside which a doubled quote stands for
//     one quote and commas, CR and LF are text;
//   - the same number of fields in every record as in the first (the header);
//   - any other bytes, UTF-8 included, as they are.
// What it refuses, with the record (counted from 1, the header first) and the
// byte offset (from 0) where it met it:
//   - a double quote inside an unquoted field, or anything but a comma or CR LF right
//     after a closing quote;
//   - a quote that is never closed;
//   - a bare LF or a bare CR outside quotes (as a record end or inside a field);
//   - a last record without its CR LF;
//   - a record whose field count differs from the header's;
//   - with CsvQuoting::ONLY_WHERE_NEEDED, a quoted field that holds none of comma, quote,
//     CR and LF (a writer that promises to quote only where needed broke its word).
// An empty text has no records and is not refused; whether that is enough is the
// caller's business.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

using CsvRecord = std::vector<std::string>;

enum class CsvQuoting {
    ANY,                // RFC 4180: any field may be quoted
    ONLY_WHERE_NEEDED,  // a quoted field must hold a comma, a quote, CR or LF
};

// Reads `text` into `records` (cleared first). Answers true when the whole text is read;
// otherwise false, with `error` saying what was found where ("record 3, offset 41: ..."),
// and `records` holding the records read before the fault.
bool read_csv(const std::string& text, CsvQuoting quoting, std::vector<CsvRecord>& records, std::string& error);

}  // namespace testing_support
