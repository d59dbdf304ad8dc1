/*
 * Keeps the "--" options in one table whose rows pair the words with a small function that writes
 * the run settings and answers how parsing goes on. The parser looks a word up, then passes the
 * row and its own argument index to the apply step, which fetches a value when the row names one.
 * The help printer walks the same table, so a new row is both recognised and shown.
 */
#include "app/dash_options.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "run/run_settings.h"

namespace {

// A non-null third field is what makes an option consume the next argument; without it the row's
// function receives nullptr, so such a function must not use its second parameter.
const DashOption DASH_OPTIONS[] = {
    {"--help", "-h", nullptr, "Show this help and exit",
     [](RunSettings& rs, const char*) {
         rs.opt_help = true;
         return DashOutcome::STOP;
     }},
    {"--version", nullptr, nullptr, "Show the version and exit",
     [](RunSettings& rs, const char*) {
         rs.opt_version = true;
         return DashOutcome::STOP;
     }},
    {"--dry-run", "-n", nullptr, "Decide every step, change nothing; print the plan",
     [](RunSettings& rs, const char*) {
         rs.opt_dry_run = true;
         return DashOutcome::GO_ON;
     }},
    {"--report", nullptr, "<file>", "Write a CSV report of every image examined to <file>",
     [](RunSettings& rs, const char* value) {
         rs.opt_report = true;
         // The value cannot be null here, because this row names one. A repeated option overwrites
         // the earlier path, so the last one counts.
         rs.report_path = value;
         return DashOutcome::GO_ON;
     }},
    {"--verify", nullptr, nullptr, "Take a CRC match only when size and SHA-1 agree too",
     [](RunSettings& rs, const char*) {
         rs.opt_verify = true;
         return DashOutcome::GO_ON;
     }},
    {"--torrentzip", nullptr, nullptr, "Pack each renamed image as TorrentZip; with list, check ZIPs",
     [](RunSettings& rs, const char*) {
         rs.opt_torrentzip = true;
         return DashOutcome::GO_ON;
     }},
    {"--dat", nullptr, "<file>", "Identify by a DAT file's entries, not the built-in table",
     [](RunSettings& rs, const char* value) {
         rs.dat_file = value;
         return DashOutcome::GO_ON;
     }},
    {"--fixdat", nullptr, "<file>", "Write the entries the collection misses as a DAT file",
     [](RunSettings& rs, const char* value) {
         rs.fixdat_file = value;
         return DashOutcome::GO_ON;
     }},
};

// "--report <file>, -r" as --help shows it on the left of its line.
std::string option_words(const DashOption& option)
{
    std::string words = option.long_word;
    if (option.value_name != nullptr) {
        words += std::string(" ") + option.value_name;
    }
    if (option.short_word != nullptr) {
        words += std::string(", ") + option.short_word;
    }
    return words;
}

}  // namespace

const DashOption* find_dash_option(const char* word)
{
    for (const DashOption& option : DASH_OPTIONS) {
        // The null test must come before the second strcmp, since most rows have no short form.
        // The whole word must match, so "--report=x" finds no row.
        if (std::strcmp(word, option.long_word) == 0 ||
            (option.short_word != nullptr && std::strcmp(word, option.short_word) == 0)) {
            return &option;
        }
    }
    return nullptr;
}

DashOutcome apply_dash_option(RunSettings& rs, const DashOption& option, int argc, const char* const* argv, int& index)
{
    if (option.value_name == nullptr) {
        return option.apply(rs, nullptr);
    }
    // Tested before the index moves, so the caller's message still names the option. With argc 3,
    // an option at index 2 has no value, while one at index 1 takes argv[2], even if that begins
    // with "--".
    if (index + 1 >= argc) {
        return DashOutcome::MISSING_VALUE;
    }
    // This is the parser's loop counter, so its next increment lands on the word after the value.
    ++index;
    return option.apply(rs, argv[index]);
}

void print_dash_option_help(std::FILE* stream)
{
    // One column for every row, as wide as the widest, like the word lines above them.
    size_t width = 0;
    for (const DashOption& option : DASH_OPTIONS) {
        width = std::max(width, option_words(option).size());
    }
    for (const DashOption& option : DASH_OPTIONS) {
        std::fprintf(stream, "%-*s = %s\n", static_cast<int>(width), option_words(option).c_str(), option.description);
    }
}
