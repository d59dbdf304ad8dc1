// Scratch folders and file helpers for the file-system tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform_test {

// Where scratch folders go unless a test names a place: /tmp on POSIX, the temporary
// folder on Windows.
std::string default_scratch_base();

// A fresh folder under `base` (on POSIX created 0755 so that an unprivileged child can
// reach it), removed with everything in it when the object goes, after giving back any
// access a test took away.
struct ScratchFolder {
    std::string path;  // absolute, no trailing separator
    explicit ScratchFolder(const std::string& base = default_scratch_base());
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string at(const std::string& name) const { return path + platform::PATH_SEPARATOR + name; }
};

void write_file(const std::string& path, const std::string& bytes);
// The whole contents, or "<missing>" when the file cannot be read.
std::string read_file(const std::string& path);
// True when the name exists (a dangling link counts).
bool name_exists(const std::string& path);
// Every name in the folder, "." and ".." left out.
std::set<std::string> names_in(const std::string& folder);
// Bytes that show a misplaced or truncated copy: `size` bytes of a pattern seeded by `seed`.
std::string pattern_bytes(size_t size, unsigned seed);
// True when both paths lie on the same device (POSIX only).
bool same_device(const std::string& a, const std::string& b);

// Every entry of the listing of `dir`, in the order it hands them out; a listing that does
// not open fails the test.
std::vector<platform::DirEntry> list_all(const std::string& dir);
// The same through a walk's listing (open_walk_listing), which lists the current
// directory: `dir` is entered for it and left again afterwards.
std::vector<platform::DirEntry> walk_list_all(const std::string& dir);
// The entries by name.
std::map<std::string, platform::DirEntry> by_name(const std::vector<platform::DirEntry>& entries);

}  // namespace platform_test
