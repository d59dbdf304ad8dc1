// The audit reports: checks of the built-in table and of the configuration patterns,
// run instead of a walk over the collection. Each report goes through the table in
// order and writes through emit_message only (console unless `quiet`, messages log with
// `logmsgs`). No file is moved and nothing is written besides the messages log.
#pragma once

struct ConsoleState;
struct RunSettings;

// The name length above which a name breaks the Joliet limit of a CD file name.
inline constexpr int JOLIET_NAME_LIMIT = 60;

// Runs the reports whose flags are set, always in the order 1 to 5:
//   audit1  names longer than the Joliet limit;
//   audit2  entries that no pattern picks (loads the configuration again first, which
//           reports a missing file a second time);
//   audit3  bracket groups "(...)", each on a line of its own, and unbalanced names;
//   audit4  the same for "[...]";
//   audit5  how many entries each pattern picks (report_pattern_counts).
// With no flag set nothing is printed.
void run_audits(RunSettings& rs);

// Reports 3 and 4. For each table entry the groups from `opening` to `closing` are shown
// on lines of their own (an inner group stays on its outer one's line; not under
// `quiet`), and a name whose characters do not balance is reported with `format`, which
// takes the name as its one "%s".
void report_unbalanced(ConsoleState& console, char opening, char closing, const char* format)
    __attribute__((format(printf, 4, 0)));

// The same for one name (the table walk of report_unbalanced uses it for every entry).
void report_unbalanced_name(ConsoleState& console, const char* name, char opening, char closing, const char* format)
    __attribute__((format(printf, 5, 0)));

// Report 5: a heading, then "%5d     %s\n" with the number of table entries that
// match_pattern gives to each record with a non-empty pattern (a record behind the first
// empty pattern is listed with 0), then the number of entries no pattern picks, if any.
void report_pattern_counts(RunSettings& rs);
