#include "run/program_dir.h"

#include "run/console_state.h"
#include "platform/file_system.h"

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
        path.clear();
    }
    console.program_dir = program_dir_of(path);
}
