/*
 * Decides where the database and configuration live. find_program_dir has to run first, since
 * place_state tests the directory it stores; database_dir then reads the outcome, and
 * make_database_dir creates the folders before a write. An empty user folder means the program
 * directory is used.
 */
#include "run/program_dir.h"

#include "run/console_state.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"

namespace {

constexpr const char* STATE_FOLDER = "zarnmsx1";

std::string state_folder_below(const std::string& base)
{
    // An empty base must stay empty: with a separator added it would name a folder below the root,
    // and database_dir would no longer choose the program directory.
    return base.empty() ? std::string() : base + platform::PATH_SEPARATOR + STATE_FOLDER + platform::PATH_SEPARATOR;
}

std::string without_trailing_separator(const std::string& dir)
{
    // The size test keeps the root "/" from being cut to nothing.
    return dir.size() > 1 && dir.back() == platform::PATH_SEPARATOR ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

std::string program_dir_of(const std::string& program_path)
{
    // A program in the root directory ("/ZarnMSX1") has the separator as its first
    // character; it is found too, so the directory is "/" and not the program's own path.
    size_t last = program_path.find_last_of(platform::PATH_SEPARATOR);
    std::string dir = last == std::string::npos ? program_path : program_path.substr(0, last);
    return dir + platform::PATH_SEPARATOR;
}

void find_program_dir(ConsoleState& console)
{
    std::string path;
    if (!platform::get_program_path(path)) {
        // With an empty path, program_dir becomes a lone separator.
        path.clear();
    }
    console.program_dir = program_dir_of(path);
}

bool state_in_user_folders(const std::string& program_dir, bool writable, const std::string& installed_bindir)
{
    if (!writable) {
        return true;
    }
    return !installed_bindir.empty() &&
           without_trailing_separator(program_dir) == without_trailing_separator(installed_bindir);
}

void place_state(ConsoleState& console)
{
    // Cleared first, so that a portable copy leaves with both empty whatever they held before.
    console.user_data_dir.clear();
    console.user_config_dir.clear();
    bool writable = platform::directory_is_writable(console.program_dir);
    if (!state_in_user_folders(console.program_dir, writable, ZARN_INSTALLED_BINDIR)) {
        return;
    }
    console.user_data_dir = state_folder_below(platform::user_data_directory());
    console.user_config_dir = state_folder_below(platform::user_config_directory());
}

const std::string& database_dir(const ConsoleState& console)
{
    return console.user_data_dir.empty() ? console.program_dir : console.user_data_dir;
}

bool make_database_dir(const ConsoleState& console)
{
    const std::string& dir = console.user_data_dir;
    // Every level from the top down; the levels that exist already count as made.
    for (size_t next = dir.find(platform::PATH_SEPARATOR, 1); next != std::string::npos;
         next = dir.find(platform::PATH_SEPARATOR, next + 1)) {
        if (!platform::create_directory(dir.substr(0, next))) {
            return false;
        }
    }
    return true;
}
