// Fuzz target for the strict CSV reader that the report tests read through.
//
// The whole input is a CSV text, read under both quoting rules. Beyond not crashing, the
// reader must agree with itself: a text that passes with quotes only where needed is
// given back byte for byte when its records are written again that way, and a text that
// passes with any quoting reads, once written that way, as the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/csv_reader.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 64 * 1024;

using testing_support::CsvQuoting;
using testing_support::CsvRecord;

// The records as a writer that quotes only where needed writes them.
std::string write_minimal(const std::vector<CsvRecord>& records)
{
    std::string text;
    for (const CsvRecord& record : records) {
        for (size_t i = 0; i < record.size(); ++i) {
            const std::string& field = record[i];
            if (i > 0) {
                text += ',';
            }
            if (field.find_first_of(",\"\r\n") == std::string::npos) {
                text += field;
                continue;
            }
            text += '"';
            for (char c : field) {
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<CsvRecord> records;
    std::string error;

    if (testing_support::read_csv(text, CsvQuoting::ONLY_WHERE_NEEDED, records, error) &&
        write_minimal(records) != text) {
        __builtin_trap();
    }
    if (testing_support::read_csv(text, CsvQuoting::ANY, records, error)) {
        std::vector<CsvRecord> again;
        if (!testing_support::read_csv(write_minimal(records), CsvQuoting::ONLY_WHERE_NEEDED, again, error) ||
            again != records) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();  // every refusal says why
    }
    return 0;
}
