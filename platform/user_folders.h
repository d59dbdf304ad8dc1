// The user's own folders, where a program keeps its state when its own folder is not
// the user's to write (an installed program in /usr/bin, unlike a portable copy).
#pragma once

#include <string>

namespace platform {

// True when the current user may create files in the existing directory `dir`.
bool directory_is_writable(const std::string& dir);

// The base folder for the user's data files, without a trailing separator: on POSIX
// $XDG_DATA_HOME when it holds an absolute path, else the home folder's ".local/share"
// (the home folder from $HOME, else from the user database). "" when no home folder is
// known. The folder may not exist yet.
std::string user_data_directory();

// The same for configuration files: $XDG_CONFIG_HOME, else the home folder's ".config".
std::string user_config_directory();

}  // namespace platform
