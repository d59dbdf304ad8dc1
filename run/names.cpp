/*
 * Forms file and directory names from the two fixed words, with no state beyond three names built
 * once. The database name is the only one that depends on input: it takes the stem of the DAT path
 * and shortens it when the whole would be too long.
 */
#include "run/names.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/text.h"
#include "platform/file_system.h"

std::string program_name() { return std::string(FAMILY_WORD) + SYSTEM_NAME; }

std::string system_file_name(const char* suffix) { return std::string(SYSTEM_NAME) + suffix; }

std::string database_file_name() { return program_name() + ".db"; }

std::string database_file_name(const std::optional<std::string>& dat_file)
{
    if (!dat_file) {
        return database_file_name();
    }
    // '/' separates folders on both platforms' command lines; Windows also takes '\'.
    size_t name_start = dat_file->find_last_of(std::string("/") + platform::PATH_SEPARATOR);
    std::string stem = dat_file->substr(name_start == std::string::npos ? 0 : name_start + 1);
    size_t dot = stem.rfind('.');
    // Only the last extension goes: "a.b.dat" gives "a.b". A name whose only dot comes first, such
    // as ".dat", is kept whole.
    if (dot != std::string::npos && dot > 0) {
        stem.resize(dot);
    }
    std::string name = program_name() + "-" + stem + ".db";
    if (name.size() <= DATABASE_NAME_MAX) {
        return name;
    }
    uint32_t hash = 2166136261u;  // FNV-1a, 32 bits
    // The unsigned type keeps bytes above 127 from being sign-extended, which would change the
    // hash where char is signed.
    for (unsigned char c : stem) {
        hash = (hash ^ c) * 16777619u;
    }
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash));
    // With "ZarnMSX1-" (9 bytes), the tag (9) and ".db" (3), 255 leaves 234 bytes for the stem.
    size_t room = DATABASE_NAME_MAX - (program_name().size() + 1) - std::strlen(tag) - 3;
    return program_name() + "-" + stem.substr(0, utf8_cut_length(stem, room)) + tag + ".db";
}

const std::string& scan_file_name()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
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
