// Fuzz target for the configuration file and the pattern matcher.
//
// The whole input is a configuration file: it is cut into pieces as the file reader
// hands them on (at most 254 characters, CR LF read as LF) and fed to the line parser,
// and the patterns it stores are then tried on every table entry by the two audit reports
// that read them (2 and 5). Independently, the input's first line is taken as a pattern and
// the rest as a name for the matcher alone, and that name is shown bracket group by bracket
// group as reports 3 and 4 show a table entry's.
//
// The table is a small one (small_table.h): every pattern is tried on every entry, and
// over the built-in table that walk was nearly all an input cost. Reports 1, 3 and 4 over
// the table read nothing of the input, so they are not run here (their own tests hold them).
#include <cstddef>
#include <cstdint>
#include <string>

#include "run/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/small_table.h"
#include "reports/audits.h"
#include "config/config_file.h"
#include "config/pattern_match.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 64 * 1024;

// The next piece as FileStream::read_line(piece, CONFIG_READ_LIMIT) would read it.
bool next_piece(const std::string& text, size_t& pos, std::string& piece)
{
    return fuzz_support::next_line_piece(text, pos, piece, CONFIG_READ_LIMIT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data), size);

    size_t line_end = text.find('\n');
    std::string pattern = text.substr(0, line_end);
    std::string name = line_end == std::string::npos ? std::string() : text.substr(line_end + 1);
    volatile bool matched = pattern_matches(pattern, name);
    (void)matched;

    fuzz_support::use_small_table();
    RunSettings rs;
    rs.opt_quiet = true;  // messages are still formatted, but not shown
    report_unbalanced_name(rs, name.c_str(), '(', ')', "unmatched () %s\n");
    report_unbalanced_name(rs, name.c_str(), '[', ']', "unmatched [] %s\n");
    reset_config(rs);
    ConfigReadState state;
    size_t pos = 0;
    std::string piece;
    while (next_piece(text, pos, piece) && take_config_line(rs, state, piece)) {
    }
    rs.config_loaded = true;  // keeps the second load of audit2 from looking for a file
    finish_config(rs);
    if (rs.extension_list.empty() || rs.patterns.size() > static_cast<size_t>(MAX_PATTERNS)) {
        __builtin_trap();
    }
    for (const PatternRecord& record : rs.patterns) {
        if (record.directory.empty() || record.extension.size() >= EXTENSION_LIMIT) {
            __builtin_trap();
        }
    }
    rs.audit2 = rs.audit5 = true;
    run_audits(rs);
    return 0;
}
