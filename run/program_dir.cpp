#include "run/program_dir.h"

#include "run/run_settings.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"

namespace {

constexpr const char* STATE_FOLDER = "zarnmsx1";

std::string state_folder_below(const std::string& base)
{
    return base.empty() ? std::string() : base + platform::PATH_SEPARATOR + STATE_FOLDER + platform::PATH_SEPARATOR;
}

std::string without_trailing_separator(const std::string& dir)
{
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

void find_program_dir(RunSettings& rs)
{
    std::string path;
    if (!platform::get_program_path(path)) {
        path.clear();
    }
    rs.program_dir = program_dir_of(path);
}

bool state_in_user_folders(const std::string& program_dir, bool writable, const std::string& installed_bindir)
{
    if (!writable) {
        return true;
    }
    return !installed_bindir.empty() &&
           without_trailing_separator(program_dir) == without_trailing_separator(installed_bindir);
}

void place_state(RunSettings& rs)
{
    rs.user_data_dir.clear();
    rs.user_config_dir.clear();
    if (!state_in_user_folders(rs.program_dir, platform::directory_is_writable(rs.program_dir), ZARN_INSTALLED_BINDIR)) {
        return;
    }
    rs.user_data_dir = state_folder_below(platform::user_data_directory());
    rs.user_config_dir = state_folder_below(platform::user_config_directory());
}

const std::string& database_dir(const RunSettings& rs)
{
    return rs.user_data_dir.empty() ? rs.program_dir : rs.user_data_dir;
}

bool make_database_dir(const RunSettings& rs)
{
    const std::string& dir = rs.user_data_dir;
    // Every level from the top down; the levels that exist already count as made.
    for (size_t next = dir.find(platform::PATH_SEPARATOR, 1); next != std::string::npos;
         next = dir.find(platform::PATH_SEPARATOR, next + 1)) {
        if (!platform::create_directory(dir.substr(0, next))) {
            return false;
        }
    }
    return true;
}
