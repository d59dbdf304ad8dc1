// Options whose words begin with "--" (and their one-letter "-x" forms): additions to the
// command line that no word of its own kind can mean, since every such word starts with
// a letter. They are looked up before a word is matched by its letters, so no word
// changes meaning; a "-" word that is not in the table goes on to that matching and is
// reported unknown like any other.
//
// To add an option, add a row to DASH_OPTIONS in dash_options.cpp: its words, the name of
// its value if it takes the next word as one, the line --help shows for it, and what it
// sets in RunSettings.
#pragma once

#include <cstdio>

struct RunSettings;

// What parsing does after an option took effect.
enum class DashOutcome {
    GO_ON,  // go on with the next word
    STOP,   // stop parsing: the rest of the line is not examined (--help, --version)
    MISSING_VALUE,  // the option needs a value and the line ended before it
};

struct DashOption {
    const char* long_word;    // "--help"
    const char* short_word;   // "-h", or nullptr
    const char* value_name;   // "<file>" when the next word is the option's value, else nullptr
    const char* description;  // the rest of its --help line
    // Sets what the option means; `value` is the next word for an option with a value,
    // else nullptr.
    DashOutcome (*apply)(RunSettings& rs, const char* value);
};

// The table's row for `word` (its long or its short form, compared exactly), or nullptr.
const DashOption* find_dash_option(const char* word);

// Applies `option`, met at argv[index]. An option with a value takes argv[index + 1] (an
// empty word too), and `index` then moves past it; when there is no next word it answers
// MISSING_VALUE and sets nothing.
DashOutcome apply_dash_option(RunSettings& rs, const DashOption& option, int argc, const char* const* argv, int& index);

// The lines --help shows for the options, one per row in table order:
// "--help, -h         = Show this help and exit\n".
void print_dash_option_help(std::FILE* stream);
