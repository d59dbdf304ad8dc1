/*
 * Prints the banner, the usage screen and the help and version texts. The usage screen and the
 * help share the same two helpers for the word lines and the output files, so a change there shows
 * in both. They differ in stream and in the pause: the usage screen writes to standard error and
 * waits for ENTER between the two parts.
 */
#include "app/usage.h"

#include <string>

#include "app/command_words.h"
#include "app/dash_options.h"
#include "run/names.h"

void print_banner(std::FILE* stream)
{
    std::fprintf(stream, "%s: MSX1 cartridge image manager, version %s\n", program_name().c_str(), VERSION_TEXT);
    std::fprintf(stream, "Identifies, renames and lists MSX1 ROM images by their CRC-32\n");
}

// One output file and its line. The format is passed to fprintf as it stands, so it must hold
// exactly one string conversion, for the name.
struct OutputFileHelp {
    std::string name;
    const char* format;
};

namespace {

// The usage line and one line per word.
void print_usage_words(std::FILE* stream)
{
    // "%-8.8s" both pads and cuts the program name to eight characters, which keeps the tab stop
    // after it steady.
    std::fprintf(stream,
                 "Usage: %-8.8s\t[rename|move|scan[d]|scannew[d]|list[d]|audit[1|2|3|4|5]%s\n"
                 "\t\t[changes[-]][changesnew[-]][quiet][dirs|inplace][deep][sepX]",
                 program_name().c_str(), "");
    std::fprintf(stream, "\n\n");
    for (const CommandWord& word : command_words()) {
        // A row may have a null text, so one that gains a help line needs a text as well.
        if (word.help != nullptr) {
            std::fprintf(stream, "%-10s = %s\n", word.text, word.help);
        }
    }
}

void print_output_files(std::FILE* stream)
{
    std::fputs("Several output files are created (depending on selected options:)\n", stream);
    std::fputs("\n", stream);
    // Built anew on each call, because most names come from functions. A name longer than 13
    // characters is not cut; it pushes its "=" to the right.
    const OutputFileHelp files[] = {
        {database_file_name(), "%-13s= database of scanned ROMs\n"},
        {system_file_name("Miss"), "%-13s= ROMs missing (if in rename/move/list mode)\n"},
        {system_file_name("Have"), "%-13s= ROMS present (if in rename/move/list mode)\n"},
        {scan_file_name(), "%-13s= log of 'scan' and 'scannew'\n"},
        {system_file_name("Log"), "%-13s= log of 'changes' and 'changesnew'\n"},
        {system_file_name("Msgs"), "%-13s= log of all program msgs\n"},
        {"Zarn_ZIP", "%-13s= log of ZIP errors\n"},
        {"Zarn_RAR", "%-13s= log of RAR errors\n"},
    };
    for (const OutputFileHelp& file : files) {
        std::fprintf(stream, file.format, file.name.c_str());
    }
    std::fputs("\n", stream);
}

}  // namespace

void print_usage(std::FILE* banner_stream)
{
    print_banner(banner_stream);
    // The banner may sit in the standard output buffer; without this flush it could appear after
    // the words written to standard error.
    std::fflush(stdout);
    print_usage_words(stderr);

    std::fputs("Hit ENTER to continue ", stderr);
    char typed[16];
    // Null means end of input or a read error, which counts as an answer. Clearing the stream's
    // flags lets a later read try again.
    if (std::fgets(typed, sizeof typed, stdin) == nullptr) {
        std::clearerr(stdin);
    }
    std::fputs("\n", stderr);

    print_output_files(stderr);
}

void print_help()
{
    print_banner(stdout);
    print_usage_words(stdout);
    std::fputs("\n", stdout);
    print_dash_option_help(stdout);
    std::fputs("\n", stdout);
    print_output_files(stdout);
}

void print_version()
{
    // The version here is ZARN_VERSION, while the banner prints VERSION_TEXT.
    std::printf("%s %s\n", program_name().c_str(), ZARN_VERSION);
    std::fputs("Copyright (C) 2026 the ZarnMSX1 developers.\n"
               "License MIT: <https://opensource.org/license/mit>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n",
               stdout);
}
