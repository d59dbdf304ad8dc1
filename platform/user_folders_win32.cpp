// Windows user folders: the local application data folder for data, the roaming one for
// configuration, as the system names them in the user's environment.
#include "platform/user_folders.h"

#include <string>
#include <vector>
#include <windows.h>

namespace platform {

namespace {

// A variable of the environment that holds an absolute path ("C:\..." or "\\server\..."),
// without a trailing separator; "" otherwise.
std::string absolute_from_environment(const char* name)
{
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) {
        return std::string();
    }
    std::vector<char> value(needed);
    DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
    if (length == 0 || length >= needed) {
        return std::string();
    }
    std::string dir(value.data(), length);
    bool absolute = (dir.size() >= 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/'))
                 || (dir.size() >= 2 && dir[0] == '\\' && dir[1] == '\\');
    if (!absolute) {
        return std::string();
    }
    while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) {
        dir.pop_back();
    }
    return dir;
}

}  // namespace

// Windows has no access bits to ask: a probe file is made and goes again when closed.
bool directory_is_writable(const std::string& dir)
{
    std::string probe = dir;
    if (!probe.empty() && probe.back() != '\\') {
        probe += '\\';
    }
    probe += ".zarn-write-probe-" + std::to_string(GetCurrentProcessId());
    HANDLE handle = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(handle);
    return true;
}

std::string user_data_directory() { return absolute_from_environment("LOCALAPPDATA"); }

std::string user_config_directory() { return absolute_from_environment("APPDATA"); }

}  // namespace platform
