#include "app/command_line.h"

#include <cstring>
#include <string>

#include "app/command_words.h"
#include "app/dash_options.h"
#include "run/messages.h"
#include "run/run_settings.h"

namespace {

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
        for (const CommandWord& row : command_words()) {
            if (!row.recognises(word)) {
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
