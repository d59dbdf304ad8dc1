/*
 * Walks the table of known names and prints what a check finds: names that are too long, names no
 * pattern matches, bracket groups with the names that do not balance, and the number of names per
 * pattern. run_audits picks the reports by the flags in RunSettings and runs them in a fixed
 * order. The order matters between two of them: report 2 loads the configuration and so sets up
 * rs.patterns, which report 5 counts against, while report 5 on its own uses the patterns as it
 * finds them.
 */
#include "reports/audits.h"

#include <cstring>
#include <string>
#include <vector>

#include "run/messages.h"
#include "run/run_settings.h"
#include "config/config_file.h"
#include "config/pattern_match.h"
#include "romdata/known_rom_table.h"

namespace {

// Report 1.
void report_name_lengths(ConsoleState& console)
{
    emit_message(console, "Joliet CD filename length errors:\n");
    bool listed = false;
    for (int i = 0; i < known_rom_count(); ++i) {
        const char* name = known_rom_name(i);
        int length = static_cast<int>(std::strlen(name));
        // The limit itself is allowed: a name of 60 characters passes, one of 61 is listed as
        // "[061] name".
        if (length > JOLIET_NAME_LIMIT) {
            emit_message(console, "[%03d] %s\n", length, name);
            listed = true;
        }
    }
    emit_message(console, listed ? "\n" : "No errors found\n");
}

// Report 2.
void report_unmatched_entries(RunSettings& rs)
{
    emit_message(rs, "Unmatched listings in ZarnInfo.cfg\n");
    load_config(rs);
    // An empty first pattern counts as having no patterns. Stopping here keeps a missing
    // configuration from being shown as a long list of unmatched names.
    if (rs.patterns.empty() || rs.patterns[0].pattern.empty()) {
        emit_message(rs, "ZarnInfo.cfg not found or no entries for %s\n", rs.config_section.c_str());
        return;
    }
    bool listed = false;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (match_pattern(rs, known_rom_name(i)) < 0) {
            emit_message(rs, "%s\n", known_rom_name(i));
            listed = true;
        }
    }
    emit_message(rs, listed ? "\n" : "[None found]\n");
}

}  // namespace

void report_unbalanced_name(ConsoleState& console, const char* name, char opening, char closing, const char* format)
{
    // The characters shown are gathered and handed on at each line end (and at the end of
    // the name): the console and the log see the same bytes as character by character.
    std::string shown;
    // Counts the groups open at this point. The opening character is counted before the append and
    // the closing one after it, so both ends of a group are shown. "A (B (C)) D" takes depth
    // through 1, 2, 1, 0 and shows "(B (C))" as one line.
    int depth = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == opening) {
            ++depth;
        }
        if (depth != 0 && !console.opt_quiet) {
            shown.push_back(*p);
        }
        if (*p == closing) {
            --depth;
            if (depth == 0 && !console.opt_quiet) {
                shown.push_back('\n');
                emit_message(console, "%s", shown.c_str());
                shown.clear();
            }
        }
    }
    // Text is left over when a group never closes: "Foo (Bar" leaves "(Bar" here and ends with
    // depth 1, so the name is reported below as well.
    if (!shown.empty()) {
        emit_message(console, "%s", shown.c_str());
    }
    if (depth != 0) {
        emit_message(console, format, name);
    }
}

void report_unbalanced(ConsoleState& console, char opening, char closing, const char* format)
{
    for (int i = 0; i < known_rom_count(); ++i) {
        report_unbalanced_name(console, known_rom_name(i), opening, closing, format);
    }
}

void report_pattern_counts(RunSettings& rs)
{
    emit_message(rs, "\n");
    emit_message(rs, " Matches  Pattern\n");
    emit_message(rs, "\n");
    // Slot i belongs to rs.patterns[i], because match_pattern answers with an index into that
    // list. Empty patterns keep their slot and are only skipped when printing.
    std::vector<int> counts(rs.patterns.size(), 0);
    int unmatched = 0;
    for (int i = 0; i < known_rom_count(); ++i) {
        int record = match_pattern(rs, known_rom_name(i));
        if (record < 0) {
            ++unmatched;
        } else {
            ++counts[static_cast<size_t>(record)];
        }
    }
    for (size_t i = 0; i < rs.patterns.size(); ++i) {
        if (!rs.patterns[i].pattern.empty()) {
            emit_message(rs, "%5d     %s\n", counts[i], rs.patterns[i].pattern.c_str());
        }
    }
    if (unmatched > 0) {
        emit_message(rs, "\n%d Unmatched Entries (use audit2 to list)\n", unmatched);
    }
}

void run_audits(RunSettings& rs)
{
    // The flags are tested independently, so one run can print several reports.
    if (rs.audit1) {
        report_name_lengths(rs);
    }
    if (rs.audit2) {
        report_unmatched_entries(rs);
    }
    if (rs.audit3) {
        report_unbalanced(rs, '(', ')', "unmatched () %s\n");
    }
    if (rs.audit4) {
        report_unbalanced(rs, '[', ']', "unmatched [] %s\n");
    }
    if (rs.audit5) {
        report_pattern_counts(rs);
    }
}
