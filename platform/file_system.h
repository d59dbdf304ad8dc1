// The file-system operations the program needs, free of any one platform's types.
//
// The logic above this layer works with bare names relative to the current directory and
// with paths built from the platform's separator. One implementation per platform sits
// behind this header (file_system_posix.cpp today).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The separator of path levels: '/' on POSIX, '\\' on Windows. Every path the program
// builds, and every path it shows in a message, uses it.
#ifdef _WIN32
inline constexpr char PATH_SEPARATOR = '\\';
#else
inline constexpr char PATH_SEPARATOR = '/';
#endif

// The fall-back place for output files that cannot be created in the start directory
// (the root directory of drive C on Windows): "/" on POSIX.
std::string fallback_root_directory();

// The fixed directory that the offload mode moves images to, with a trailing separator
// ("h:\temp\" on Windows; "/mnt/h/temp/" on POSIX). It is never created by the program.
std::string offload_directory();

// One entry of a directory listing.
struct DirEntry {
    std::string name;         // bare name, no directory part
    bool is_directory = false;
    bool is_hidden = false;   // POSIX: the name starts with '.'; a symbolic link to a
                              // directory is also reported as a hidden directory, so that
                              // a walk never follows one
    uint32_t size_low = 0;    // low 32 bits of the size in bytes (0 for directories)
};

enum class ListStatus {
    ENTRY,    // `entry` holds the next entry
    END,      // no more entries
    FAILURE,  // the listing could not go on (not the end of it)
};

// An open listing. It is read whole when it is opened and handed out sorted by name in
// byte order, so that files renamed while a walk is under way are never met twice and
// runs are repeatable.
struct DirListing;
struct DirListingCloser {
    void operator()(DirListing* listing) const;
};
using DirListingHandle = std::unique_ptr<DirListing, DirListingCloser>;

// Opens the listing of directory `dir` (every entry, "." and ".." included where the
// platform lists them). Answers null when the directory cannot be listed.
DirListingHandle open_listing(const std::string& dir);
// Hands out the next entry of the listing.
ListStatus next_entry(DirListing& listing, DirEntry& entry);

// Looks up one name (relative to the current directory) as a listing would report it.
// Answers false when the name does not exist.
bool stat_entry(const std::string& path, DirEntry& entry);

// The current directory, as an absolute path. Answers false on failure.
bool get_current_directory(std::string& dir);
// Makes `dir` the current directory. Answers false on failure (nothing changed).
bool set_current_directory(const std::string& dir);

// The full path of the program's own file (POSIX: from /proc/self/exe).
bool get_program_path(std::string& path);

enum class MoveResult {
    MOVED,    // the file now has the new name
    EXISTS,   // the target exists; nothing changed
    DENIED,   // access was refused; nothing changed
    OTHER,    // any other failure; nothing changed
};

// Moves (renames) file `from` to `to`, never replacing an existing file by any road.
// A move onto the file's own path succeeds and changes nothing. A move to another
// name of the same file (a case-only change on a case-folding file system) goes through
// a fresh temporary name in the same folder. A move to another file system copies into a
// new file, syncs it and only then removes the source; on any failure the partial copy
// is removed and the source stays.
MoveResult move_file(const std::string& from, const std::string& to);

// Creates one directory level. An existing directory counts as success.
bool create_directory(const std::string& path);

// Removes a file (used to drop a partial output). Answers false on failure.
bool remove_file(const std::string& path);

}  // namespace platform
