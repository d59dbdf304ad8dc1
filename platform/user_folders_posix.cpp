// POSIX user folders, after the XDG base directory convention.
#include "platform/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// An environment variable that holds an absolute path; the convention says a relative
// one is to be ignored, as if unset.
std::string absolute_from_environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// "/home/u/" and "/home/u" name one folder; the callers append their own separator. The
// root folder keeps its one separator.
std::string without_trailing_separators(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

std::string joined(const std::string& dir, const char* below)
{
    return dir == "/" ? dir + below : dir + "/" + below;
}

std::string home_directory()
{
    std::string home = absolute_from_environment("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? std::string(user->pw_dir)
                                                                                : std::string();
}

std::string base_directory(const char* variable, const char* below_home)
{
    std::string dir = absolute_from_environment(variable);
    if (!dir.empty()) {
        return without_trailing_separators(dir);
    }
    std::string home = home_directory();
    return home.empty() ? std::string() : joined(without_trailing_separators(home), below_home);
}

}  // namespace

bool directory_is_writable(const std::string& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

std::string user_data_directory() { return base_directory("XDG_DATA_HOME", ".local/share"); }

std::string user_config_directory() { return base_directory("XDG_CONFIG_HOME", ".config"); }

}  // namespace platform
