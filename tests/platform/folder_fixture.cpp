/*
 * Makes real folders and files for the file-system tests and reads back what became of them. A
 * ScratchFolder owns its folder on disk, so paths built from it hold only while the object lives.
 * The helpers that write, read and check names use the standard library or system calls directly,
 * so they don't depend on the platform code being tested; only the two listing helpers go through
 * it.
 */
#include "folder_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/unique_dir.h"

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform_test {

#ifdef _WIN32

// Windows has no permission bits to give back, no links to keep apart and one way to
// list: the standard library does all of it.

std::string default_scratch_base() { return std::filesystem::temp_directory_path().string(); }

ScratchFolder::ScratchFolder(const std::string& base)
{
    path = testing_support::make_unique_dir(base, "zarn-platform").string();
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool name_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    // If the folder cannot be opened, the iterator starts at its end and the set stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

#else

std::string default_scratch_base() { return "/tmp"; }

ScratchFolder::ScratchFolder(const std::string& base)
{
    std::string pattern = base + "/zarn-platform-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder under " + base);
    }
    path = pattern;
    // mkdtemp creates the folder with mode 0700, which would shut out other users.
    chmod(path.c_str(), 0755);
}

ScratchFolder::~ScratchFolder()
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Refusal tests leave folders without write or search access behind.
    chmod(path.c_str(), 0755);
    // A folder is opened by the increment, after the loop body has run for it, so the chmod comes
    // in time for the descent. Changing modes after the walk would be too late: a folder that
    // cannot be opened ends it.
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory and chmod both follow links, so without the second test a link could change
        // the mode of a folder outside the scratch tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            chmod(it->path().c_str(), 0755);
        }
    }
    fs::remove_all(path, ignored);
}

bool name_exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.insert(name);
        }
    }
    closedir(dir);
    return names;
}

bool same_device(const std::string& a, const std::string& b)
{
    struct stat x {}, y {};
    // False also when either path cannot be examined.
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev;
}

#endif

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    std::ostringstream bytes;
    // An empty file gives "", which stays distinct from the missing marker.
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<platform::DirEntry> list_all(const std::string& dir)
{
    std::vector<platform::DirEntry> entries;
    platform::DirListingHandle listing = platform::open_listing(dir);
    EXPECT_NE(listing, nullptr) << dir;
    platform::DirEntry entry;
    // The expectation above does not stop the function, so a null listing has to be caught here.
    while (listing != nullptr && platform::next_entry(*listing, entry) == platform::ListStatus::ENTRY) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<platform::DirEntry> walk_list_all(const std::string& dir)
{
    std::vector<platform::DirEntry> entries;
    std::string before;
    EXPECT_TRUE(platform::get_current_directory(before));
    EXPECT_TRUE(platform::set_current_directory(dir)) << dir;
    platform::DirListingHandle listing = platform::open_walk_listing();
    EXPECT_NE(listing, nullptr) << dir;
    platform::DirEntry entry;
    while (listing != nullptr && platform::next_entry(*listing, entry) == platform::ListStatus::ENTRY) {
        entries.push_back(entry);
    }
    // Left only after the last entry, since a walk's listing looks files up as it hands them out.
    EXPECT_TRUE(platform::set_current_directory(before));
    return entries;
}

std::map<std::string, platform::DirEntry> by_name(const std::vector<platform::DirEntry>& entries)
{
    std::map<std::string, platform::DirEntry> named;
    for (const platform::DirEntry& entry : entries) {
        named[entry.name] = entry;
    }
    return named;
}

std::string pattern_bytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The low byte of state repeats every 256 steps, which would hide a block misplaced by
        // 4096; bits 16 to 23 repeat only after 2^24. Seed 0 starts at state 1, steps to
        // 1103527590 and gives 0xC6 first.
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

}  // namespace platform_test
