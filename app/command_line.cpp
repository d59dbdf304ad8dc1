#include "app/command_line.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/dash_options.h"
#include "run/messages.h"
#include "run/run_settings.h"

namespace {

// One argument under test: its text and length, with 1-based character access.
struct Word {
    const char* text;
    size_t length;
    // The character at `position` (1-based) as typed, or 0 past the end.
    char at(size_t position) const { return position >= 1 && position <= length ? text[position - 1] : 0; }
    // The same, as an upper-case letter for comparison.
    char letter(size_t position) const
    {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(at(position))));
    }
};

// What a row does to the argument's match count.
enum class RowOutcome { NONE, COUNT, REJECT };

// One row of the word table: a test on the word and its effect. The rows are tried in
// this order, and every row whose test holds takes effect.
struct WordRow {
    bool (*test)(const Word& w);
    RowOutcome (*apply)(RunSettings& rs, const Word& w);
};

const WordRow WORD_TABLE[] = {
    // oldformat
    {[](const Word& w) { return w.length >= 4 && w.letter(1) == 'O' && w.letter(3) == 'D'; },
     [](RunSettings& rs, const Word&) { rs.opt_oldformat = true; return RowOutcome::COUNT; }},
    // logmsgs
    {[](const Word& w) { return w.length == 7 && w.letter(1) == 'L' && w.letter(7) == 'S'; },
     [](RunSettings& rs, const Word&) { rs.opt_logmsgs = true; return RowOutcome::COUNT; }},
    // the banner word
    {[](const Word& w) { return w.length == 7 && w.letter(1) == 'V' && w.letter(7) == 'N'; },
     [](RunSettings& rs, const Word&) { rs.opt_banner_only = true; return RowOutcome::COUNT; }},
    // list, listd
    {[](const Word& w) { return (w.length == 4 || w.length == 5) && w.letter(1) == 'L'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_list = true;
         if (w.length == 5) {
             if (w.letter(5) != 'D') {
                 return RowOutcome::REJECT;
             }
             rs.opt_recurse_list = true;
         }
         return RowOutcome::COUNT;
     }},
    // rename
    {[](const Word& w) { return w.length >= 3 && w.letter(1) == 'R' && w.letter(3) == 'N'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_rename = true;
         return w.length >= 7 ? RowOutcome::REJECT : RowOutcome::COUNT;
     }},
    // dirs
    {[](const Word& w) { return w.length == 4 && w.letter(1) == 'D' && w.letter(4) == 'S'; },
     [](RunSettings& rs, const Word&) { rs.opt_dirs = true; return RowOutcome::COUNT; }},
    // deep
    {[](const Word& w) { return w.length == 4 && w.letter(1) == 'D' && w.letter(4) == 'P'; },
     [](RunSettings& rs, const Word&) { rs.opt_deep = true; return RowOutcome::COUNT; }},
    // scan, scand, scannew, scannewd
    {[](const Word& w) { return w.length >= 4 && w.letter(1) == 'S' && w.letter(4) == 'N'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_scan = true;
         char recursion = w.letter(5);
         if (w.letter(5) == 'N') {
             rs.opt_scannew = true;
             recursion = w.letter(8);
         }
         if (recursion == 'D') {
             rs.opt_recurse_scan = true;
         }
         return RowOutcome::COUNT;
     }},
    // quiet
    {[](const Word& w) { return w.length >= 1 && w.letter(1) == 'Q'; },
     [](RunSettings& rs, const Word&) { rs.opt_quiet = true; return RowOutcome::COUNT; }},
    // audit
    {[](const Word& w) { return w.length == 5 && w.letter(1) == 'A' && w.letter(5) == 'T'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_audit = true;
         rs.audit1 = true;
         return RowOutcome::COUNT;
     }},
    // audit1 .. audit5; any other sixth character selects no report
    {[](const Word& w) { return w.length == 6 && w.letter(1) == 'A' && w.letter(5) == 'T'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_audit = true;
         bool* reports[] = {&rs.audit1, &rs.audit2, &rs.audit3, &rs.audit4, &rs.audit5};
         char which = w.at(6);
         if (which >= '1' && which <= '5') {
             *reports[which - '1'] = true;
         }
         return RowOutcome::COUNT;
     }},
    // nodb
    {[](const Word& w) { return w.length == 4 && w.letter(1) == 'N' && w.letter(4) == 'B'; },
     [](RunSettings& rs, const Word&) { rs.opt_nodb = true; return RowOutcome::COUNT; }},
    // sepX
    {[](const Word& w) { return w.length == 4 && w.letter(1) == 'S' && w.letter(3) == 'P'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_sep = true;
         rs.sep_char = w.at(4);
         return RowOutcome::COUNT;
     }},
    // force63
    {[](const Word& w) { return w.length == 7 && w.letter(1) == 'F' && w.at(7) == '3'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_force63 = true;
         rs.opt_forcexbox = false;
         return RowOutcome::COUNT;
     }},
    // forcexbox
    {[](const Word& w) { return w.length == 9 && w.letter(1) == 'F' && w.letter(6) == 'X'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_forcexbox = true;
         rs.opt_force63 = false;
         return RowOutcome::COUNT;
     }},
    // nosep
    {[](const Word& w) { return w.length == 5 && w.letter(1) == 'N' && w.letter(5) == 'P'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_sep = true;
         rs.opt_nosep = true;
         return RowOutcome::COUNT;
     }},
    // changes, changes-, changesnew, changesnew-
    {[](const Word& w) { return w.length >= 7 && w.letter(1) == 'C' && w.letter(7) == 'S'; },
     [](RunSettings& rs, const Word& w) {
         rs.opt_changes = true;
         if (w.letter(8) == 'N') {
             rs.changes_log_all = false;
             if (w.length == 11 && w.at(11) == '-') {
                 rs.opt_changes_reversed = true;
             }
         }
         if (w.length == 8 && w.at(8) == '-') {
             rs.opt_changes_reversed = true;
         }
         return RowOutcome::COUNT;
     }},
    // the convert word: this system has no other formats
    {[](const Word& w) { return w.length == 7 && w.letter(1) == 'C' && w.letter(7) == 'T'; },
     [](RunSettings& rs, const Word&) {
         emit_message(rs, "Cannot convert this system to other formats\n");
         return RowOutcome::NONE;
     }},
    // move
    {[](const Word& w) { return w.length >= 4 && w.letter(1) == 'M' && w.letter(2) == 'O'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_move = true;
         rs.opt_rename = true;
         return RowOutcome::COUNT;
     }},
    // the offload word (counted by the move row above)
    {[](const Word& w) {
         return w.length == 6 && w.letter(1) == 'M' && w.letter(2) == 'O' && w.letter(5) == 'I';
     },
     [](RunSettings& rs, const Word&) {
         rs.opt_offload = true;
         rs.opt_move = true;
         rs.opt_scan = true;
         rs.opt_recurse_scan = true;
         rs.opt_rename = false;
         return RowOutcome::NONE;
     }},
    // the MESS export word
    {[](const Word& w) { return w.length == 9 && w.letter(1) == 'M' && w.letter(9) == 'S'; },
     [](RunSettings& rs, const Word&) { rs.opt_mess_export = 1; return RowOutcome::COUNT; }},
    // the MESS export word that keeps names whole
    {[](const Word& w) { return w.length == 11 && w.letter(1) == 'M' && w.letter(5) == 'C'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_mess_export = 1;
         rs.opt_mess_keep_years = true;
         return RowOutcome::COUNT;
     }},
    // inplace
    {[](const Word& w) { return w.length == 7 && w.letter(1) == 'I' && w.letter(7) == 'E'; },
     [](RunSettings& rs, const Word&) {
         rs.opt_rename = true;
         rs.opt_inplace = true;
         return RowOutcome::COUNT;
     }},
};

// The section word takes the next argument as its value; it is handled outside the
// table because it consumes that argument.
bool is_section_word(const Word& w) { return w.length == 6 && w.letter(1) == 'C' && w.letter(6) == 'G'; }

// The section text holds at most this many characters with its brackets; a longer name
// is cut, which still selects the sections whose names begin with the kept part.
constexpr size_t CONFIG_SECTION_MAX = 127;

void apply_conflict_rules(RunSettings& rs)
{
    bool sep_with_nosep = rs.sep_char != ' ' && rs.opt_nosep;
    bool dirs_with_inplace = rs.opt_dirs && rs.opt_inplace;
    bool move_with_inplace = rs.opt_move && rs.opt_inplace;
    if (sep_with_nosep || dirs_with_inplace || move_with_inplace) {
        rs.opt_mess_export = 2;
    }
}

}  // namespace

bool parse_options(RunSettings& rs, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (const DashOption* option = find_dash_option(argv[i])) {
            switch (apply_dash_option(rs, *option, argc, argv, i)) {
            case DashOutcome::GO_ON: continue;
            case DashOutcome::STOP: return true;
            case DashOutcome::MISSING_VALUE:
                emit_message(rs, "\n\nOption '%s' needs a value %s\n\n", argv[i], option->value_name);
                return false;
            }
        }
        Word word{argv[i], std::strlen(argv[i])};
        int matches = 0;
        for (const WordRow& row : WORD_TABLE) {
            if (!row.test(word)) {
                continue;
            }
            switch (row.apply(rs, word)) {
            case RowOutcome::COUNT: ++matches; break;
            case RowOutcome::REJECT: matches = 0; break;
            case RowOutcome::NONE: break;
            }
        }
        if (is_section_word(word) && i + 1 < argc && argv[i + 1][0] != '\0') {
            std::string section = "[";
            section.append(argv[++i], 0, CONFIG_SECTION_MAX - 2);
            section.push_back(']');
            rs.config_section = section;
            ++matches;
        }
        if (matches == 0) {
            emit_message(rs, "\n\nOption '%s' is unknown\n\n", word.text);
            return false;
        }
    }
    apply_conflict_rules(rs);
    return true;
}

int count_modes(const RunSettings& rs)
{
    return static_cast<int>(rs.opt_list) + rs.opt_mess_export + static_cast<int>(rs.opt_audit) +
           static_cast<int>(rs.opt_scan) + static_cast<int>(rs.opt_rename) + static_cast<int>(rs.opt_banner_only);
}
