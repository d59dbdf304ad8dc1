#include "app/usage.h"

#include <string>

#include "app/dash_options.h"
#include "run/names.h"

void print_banner(std::FILE* stream)
{
    std::fprintf(stream, "%s: MSX1 cartridge image manager, version %s\n", program_name().c_str(), VERSION_TEXT);
    std::fprintf(stream, "Identifies, renames and lists MSX1 ROM images by their CRC-32\n");
}

// The lines that explain each word, in the order the screen shows them.
static const char* const WORD_HELP[] = {
    "rename     = Rename files\n",
    "move       = Move files\n",
    "scan       = Generate listing of all files [w/dirs]\n",
    "scannew    = Generate listing of unknown files [w/dirs]\n",
    "list       = Lists files you have/need without renaming [w/dirs]\n",
    "audit      = Various reports (audit1 audit2 etc)\n",
    "inplace    = Renames files in same dir, not making 'Ren' dir\n",
    "changes    = Log rename/move operations (- reverses)\n",
    "changesnew = Log rename/move operations that change a filename\n",
    "dirs       = Rename/move to dirs using Zarninfo.cfg info\n",
    "quiet      = Suppress most non-error messages\n",
    "sepX       = Replaces space in filenames with char X ('nosep' removes spaces)\n",
    "deep       = Adds more detail to SCAN + SCAN known files\n",
    "force63    = Force all filenames into Joliet CD format\n",
    "forcexbox  = Force all filenames into XBOX FATX format\n",
    "logmsgs    = Log all msgs to file\n",
    "oldformat  = Use old file format (ZarnWindows compatibility)\n",
};

struct OutputFileHelp {
    std::string name;
    const char* format;
};

namespace {

// The usage line and one line per word.
void print_usage_words(std::FILE* stream)
{
    std::fprintf(stream,
                 "Usage: %-8.8s\t[rename|move|scan[d]|scannew[d]|list[d]|audit[1|2|3|4|5]%s\n"
                 "\t\t[changes[-]][changesnew[-]][quiet][dirs|inplace][deep][sepX]",
                 program_name().c_str(), "");
    std::fprintf(stream, "\n\n");
    for (const char* line : WORD_HELP) {
        std::fputs(line, stream);
    }
}

void print_output_files(std::FILE* stream)
{
    std::fputs("Several output files are created (depending on selected options:)\n", stream);
    std::fputs("\n", stream);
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
    std::fflush(stdout);
    print_usage_words(stderr);

    std::fputs("Hit ENTER to continue ", stderr);
    char typed[16];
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

void print_version() { std::printf("%s %s\n", program_name().c_str(), ZARN_VERSION); }
