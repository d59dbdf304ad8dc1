/*
 * Decides which command words are known and what they set in RunSettings. For an argument that is
 * no dash option, parse_options walks the rows from command_words(), asks recognises() and calls
 * apply on each row that holds, so one word can pass through several rows. The handlers set
 * options and answer an outcome that drives the parser's match count. Table order matters twice:
 * the offload row undoes part of what the move row did, and the usage screen prints the rows with
 * help in the same order.
 */
#include "app/command_words.h"

#include "common/text.h"
#include "run/messages.h"
#include "run/run_settings.h"

char Word::letter(size_t position) const
{
    return uppercase_ascii(at(position));
}

bool CommandWord::recognises(const Word& w) const
{
    if (w.length < min_length || w.length > max_length) {
        return false;
    }
    for (const LetterAt& required : letters) {
        // Rows with fewer than three letters leave the rest of the array zero-initialised, and
        // position 0 skips those entries. "RUN" passes the rename row: length 3, R at 1, N at 3.
        if (required.position != 0 && w.letter(required.position) != required.letter) {
            return false;
        }
    }
    return true;
}

namespace {

// The handlers capture nothing, which lets each lambda convert to the plain function pointer in
// CommandWord. Traced for "scannewd": the scan row counts it and finds N, not D, at position 5;
// the scannew row then marks it, finds D at 8 and adds no second count.
const CommandWord COMMAND_WORDS[] = {
    // Shown on the usage screen, in its order.
    {"rename", 3, ANY_LENGTH, {{1, 'R'}, {3, 'N'}}, "Rename files",
     [](RunSettings& rs, const Word& w) {
         rs.opt_rename = true;
         // A word of 7 or more characters zeroes the match count, so parse_options reports it
         // unknown, although opt_rename is already set by then.
         return w.length >= 7 ? RowOutcome::REJECT : RowOutcome::COUNT;
     }},
    {"move", 4, ANY_LENGTH, {{1, 'M'}, {2, 'O'}}, "Move files",
     [](RunSettings& rs, const Word&) {
         rs.opt_move = true;
         // count_modes does not look at opt_move, so a move run counts as a mode through
         // opt_rename; "rename move" is therefore still one mode.
         rs.opt_rename = true;
         return RowOutcome::COUNT;
     }},
    // The offload word, counted by the move row; it must stand after that row, since it
    // clears the opt_rename the move row sets.
    {nullptr, 6, 6, {{1, 'M'}, {2, 'O'}, {5, 'I'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         rs.opt_offload = true;
         rs.opt_move = true;
         rs.opt_scan = true;
         rs.opt_recurse_scan = true;
         // Offload runs as a scan. With opt_rename left on, count_modes would give 2 for this
         // single word and the run would end as a conflict.
         rs.opt_rename = false;
         return RowOutcome::NONE;
     }},
    // scan, scand; scannew and scannewd are counted here and marked by the next row.
    {"scan", 4, ANY_LENGTH, {{1, 'S'}, {4, 'N'}}, "Generate listing of all files [w/dirs]",
     [](RunSettings& rs, const Word& w) {
         rs.opt_scan = true;
         if (w.letter(5) == 'D') {
             rs.opt_recurse_scan = true;
         }
         return RowOutcome::COUNT;
     }},
    {"scannew", 5, ANY_LENGTH, {{1, 'S'}, {4, 'N'}, {5, 'N'}}, "Generate listing of unknown files [w/dirs]",
     [](RunSettings& rs, const Word& w) {
         rs.opt_scannew = true;
         if (w.letter(8) == 'D') {
             rs.opt_recurse_scan = true;
         }
         return RowOutcome::NONE;
     }},
    // list, listd
    {"list", 4, 5, {{1, 'L'}}, "Lists files you have/need without renaming [w/dirs]",
     [](RunSettings& rs, const Word& w) {
         rs.opt_list = true;
         // At length 5 the last letter has to be D: "listd" recurses, "lists" is rejected.
         if (w.length == 5) {
             if (w.letter(5) != 'D') {
                 return RowOutcome::REJECT;
             }
             rs.opt_recurse_list = true;
         }
         return RowOutcome::COUNT;
     }},
    {"audit", 5, 5, {{1, 'A'}, {5, 'T'}}, "Various reports (audit1 audit2 etc)",
     [](RunSettings& rs, const Word&) {
         rs.opt_audit = true;
         // Plain "audit" means the same as "audit1".
         rs.audit1 = true;
         return RowOutcome::COUNT;
     }},
    // audit1 .. audit5; any other sixth character selects no report
    {nullptr, 6, 6, {{1, 'A'}, {5, 'T'}}, nullptr,
     [](RunSettings& rs, const Word& w) {
         rs.opt_audit = true;
         // The digit picks the report: '3' - '1' is index 2, audit3. Words add up, so "audit1
         // audit3" selects two reports while opt_audit still counts as one mode.
         bool* reports[] = {&rs.audit1, &rs.audit2, &rs.audit3, &rs.audit4, &rs.audit5};
         char which = w.at(6);
         // Keeps the index within 0..4; "audit7" is counted as known but sets no report flag.
         if (which >= '1' && which <= '5') {
             *reports[which - '1'] = true;
         }
         return RowOutcome::COUNT;
     }},
    {"inplace", 7, 7, {{1, 'I'}, {7, 'E'}}, "Renames files in same dir, not making 'Ren' dir",
     [](RunSettings& rs, const Word&) {
         // Sets the rename mode itself, so "inplace" is enough for a run without "rename".
         rs.opt_rename = true;
         rs.opt_inplace = true;
         return RowOutcome::COUNT;
     }},
    // changes, changes-; changesnew and changesnew- are counted here and marked by the
    // next row.
    {"changes", 7, ANY_LENGTH, {{1, 'C'}, {7, 'S'}}, "Log rename/move operations (- reverses)",
     [](RunSettings& rs, const Word& w) {
         rs.opt_changes = true;
         // The exact length keeps "changesnew-" out of this test; its dash stands at position 11
         // and is read by the next row.
         if (w.length == 8 && w.at(8) == '-') {
             rs.opt_changes_reversed = true;
         }
         return RowOutcome::COUNT;
     }},
    {"changesnew", 8, ANY_LENGTH, {{1, 'C'}, {7, 'S'}, {8, 'N'}}, "Log rename/move operations that change a filename",
     [](RunSettings& rs, const Word& w) {
         // Only narrows what is logged; opt_changes was already set by the row above, which
         // recognises each word this one does.
         rs.changes_log_all = false;
         if (w.length == 11 && w.at(11) == '-') {
             rs.opt_changes_reversed = true;
         }
         return RowOutcome::NONE;
     }},
    {"dirs", 4, 4, {{1, 'D'}, {4, 'S'}}, "Rename/move to dirs using Zarninfo.cfg info",
     [](RunSettings& rs, const Word&) {
         rs.opt_dirs = true;
         return RowOutcome::COUNT;
     }},
    {"quiet", 1, ANY_LENGTH, {{1, 'Q'}}, "Suppress most non-error messages",
     [](RunSettings& rs, const Word&) {
         rs.opt_quiet = true;
         return RowOutcome::COUNT;
     }},
    {"sepX", 4, 4, {{1, 'S'}, {3, 'P'}}, "Replaces space in filenames with char X ('nosep' removes spaces)",
     [](RunSettings& rs, const Word& w) {
         rs.opt_sep = true;
         // Taken as typed, not upper-cased: "sepx" gives 'x' and "sepX" gives 'X'.
         rs.sep_char = w.at(4);
         return RowOutcome::COUNT;
     }},
    {"deep", 4, 4, {{1, 'D'}, {4, 'P'}}, "Adds more detail to SCAN + SCAN known files",
     [](RunSettings& rs, const Word&) {
         rs.opt_deep = true;
         return RowOutcome::COUNT;
     }},
    {"force63", 7, 7, {{1, 'F'}, {7, '3'}}, "Force all filenames into Joliet CD format",
     [](RunSettings& rs, const Word&) {
         rs.opt_force63 = true;
         // The two force words exclude each other, and the later one on the command line wins.
         rs.opt_forcexbox = false;
         return RowOutcome::COUNT;
     }},
    {"forcexbox", 9, 9, {{1, 'F'}, {6, 'X'}}, "Force all filenames into XBOX FATX format",
     [](RunSettings& rs, const Word&) {
         rs.opt_forcexbox = true;
         rs.opt_force63 = false;
         return RowOutcome::COUNT;
     }},
    {"logmsgs", 7, 7, {{1, 'L'}, {7, 'S'}}, "Log all msgs to file",
     [](RunSettings& rs, const Word&) {
         rs.opt_logmsgs = true;
         return RowOutcome::COUNT;
     }},
    {"oldformat", 4, ANY_LENGTH, {{1, 'O'}, {3, 'D'}}, "Use old file format (ZarnWindows compatibility)",
     [](RunSettings& rs, const Word&) {
         rs.opt_oldformat = true;
         return RowOutcome::COUNT;
     }},

    // Not shown on the usage screen.
    {"nodb", 4, 4, {{1, 'N'}, {4, 'B'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         rs.opt_nodb = true;
         return RowOutcome::COUNT;
     }},
    {"nosep", 5, 5, {{1, 'N'}, {5, 'P'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         rs.opt_sep = true;
         // sep_char stays untouched, so apply_conflict_rules can still see a separator chosen by
         // sepX and turn the mix into a conflict.
         rs.opt_nosep = true;
         return RowOutcome::COUNT;
     }},
    // the banner word
    {nullptr, 7, 7, {{1, 'V'}, {7, 'N'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         // Counted as a mode by count_modes, so the word makes a valid run alone and a conflict
         // beside another mode.
         rs.opt_banner_only = true;
         return RowOutcome::COUNT;
     }},
    // the convert word: this system has no other formats
    {"convert", 7, 7, {{1, 'C'}, {7, 'T'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         emit_message(rs, "Cannot convert this system to other formats\n");
         // No other row counts this word, so after the message the parser also reports it unknown
         // and stops.
         return RowOutcome::NONE;
     }},
    // the MESS export word
    {nullptr, 9, 9, {{1, 'M'}, {9, 'S'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         // A number, not a flag: count_modes adds it as it is, so 1 is one mode, while the 2 set
         // by apply_conflict_rules is enough to make a conflict.
         rs.opt_mess_export = 1;
         return RowOutcome::COUNT;
     }},
    // the MESS export word that keeps names whole
    {nullptr, 11, 11, {{1, 'M'}, {5, 'C'}}, nullptr,
     [](RunSettings& rs, const Word&) {
         rs.opt_mess_export = 1;
         rs.opt_mess_keep_years = true;
         return RowOutcome::COUNT;
     }},
};

}  // namespace

std::span<const CommandWord> command_words() { return COMMAND_WORDS; }
