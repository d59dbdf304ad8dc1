#include "run/names.h"

std::string program_name() { return std::string(FAMILY_WORD) + SYSTEM_NAME; }

std::string system_file_name(const char* suffix) { return std::string(SYSTEM_NAME) + suffix; }

std::string database_file_name() { return program_name() + ".db"; }

const std::string& scan_file_name()
{
    static const std::string name = system_file_name("Scan");
    return name;
}

const std::string& dupes_dir_name()
{
    static const std::string name = system_file_name("Dupes");
    return name;
}

const std::string& ren_dir_name()
{
    static const std::string name = system_file_name("Ren");
    return name;
}
