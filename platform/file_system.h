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

// True for a path that does not depend on the current directory ("/x" on POSIX; "C:\x"
// and "\\server\x" on Windows).
bool is_absolute_path(const std::string& path);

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
    END,      // no more entries (answered again on every later call)
    FAILURE,  // the listing could not go on (not the end of it); the POSIX layer reads a
              // listing whole when it is opened, so there a failure shows as a null
              // handle from open_listing and next_entry never answers FAILURE
};

// An open listing. It is read whole when it is opened and handed out sorted by name in
// byte order (unsigned bytes, no letter-case folding), so that files renamed while a walk
// is under way are never met twice and runs are repeatable.
struct DirListing;
struct DirListingCloser {
    void operator()(DirListing* listing) const;
};
using DirListingHandle = std::unique_ptr<DirListing, DirListingCloser>;

// Opens the listing of directory `dir` ("" means the current directory): every entry,
// "." and ".." included where the platform lists them, each described as stat_entry
// would describe it. An entry that vanishes while the listing is read is left out.
// Answers null when the directory cannot be listed (missing, not a directory, no read
// access, or a read error part-way: a half listing is never handed out).
DirListingHandle open_listing(const std::string& dir);
// Opens the listing of the current directory for a walk through it: as open_listing(""),
// except that the POSIX layer describes a regular file when next_entry hands it out rather
// than when the listing is read (a directory needs no lookup at all: readdir tells its
// type). The one lookup of a file then comes right before the walk opens it, while the
// kernel's record of it is still at hand; looking up every entry first, and opening each
// long after, made a list run of a thousand archives a tenth slower. The caller must be in
// the listed directory whenever it calls next_entry (a walk returns from a subdirectory
// before it asks for the next entry). A file that vanished before it is handed out is
// handed out as a file of size 0, so that the walk reports it as one it cannot open, as it
// would a file that vanished after being described. On POSIX the names come from the
// reading the clean-up of killed runs made of this folder (temporary_names_in), while
// nothing has changed the folder since (folder_reading_posix.h); otherwise it is read anew.
DirListingHandle open_walk_listing();
// Hands out the next entry of the listing into `entry`.
ListStatus next_entry(DirListing& listing, DirEntry& entry);
// Hands out the next entry as next_entry does, except that a regular file the listing has
// not looked up yet (open_walk_listing, POSIX) is handed out as readdir named it, with
// `size_known` false and `entry.size_low` 0: the caller takes the size from the file once
// it has opened it (FileReader::size), and looks the name up (stat_entry) only where it
// needs the size of a file that did not open. Every other entry comes with `size_known`
// true. A walk opens every file it keeps, and the open and the fstat after it look the file
// up anyway; the path lookup before them cost a list run of one-member ZIPs about a sixth
// of its time (docs/performance.md).
ListStatus next_entry_sized_later(DirListing& listing, DirEntry& entry, bool& size_known);

// Looks up one name (relative to the current directory, or absolute) as a listing would
// report it: `entry.name` gets the last level of `path`. A symbolic link is described by
// what it points to, except that a link to a directory is a hidden directory; a dangling
// link is a file of size 0. Answers false when the name does not exist.
bool stat_entry(const std::string& path, DirEntry& entry);

// The current directory, as an absolute path of any length. Answers false on failure.
bool get_current_directory(std::string& dir);
// Makes `dir` the current directory; an absolute path longer than the system's own path
// limit is entered level by level. Answers false on failure, and then the current
// directory is the one it was before.
bool set_current_directory(const std::string& dir);

// A way back to a directory that was current. A walk remembers its directory before it
// enters a subdirectory by its bare name and returns to it afterwards; neither step
// rebuilds or resolves the directory's path, so their cost does not grow with the depth
// of the tree, and a directory whose path is longer than the system's limit is returned
// to as easily as any other. The POSIX layer keeps an open handle of the directory while
// enough file handles are left for the files the walk opens; past that (hundreds of
// levels), it keeps the directory's path. A Windows layer may keep the path.
struct SavedDirectory;
struct SavedDirectoryCloser {
    void operator()(SavedDirectory* saved) const;
};
using SavedDirectoryHandle = std::unique_ptr<SavedDirectory, SavedDirectoryCloser>;

// Remembers the current directory. Answers null when it cannot be remembered (then there
// is no way back to it, and a walk must not leave it).
SavedDirectoryHandle remember_current_directory();
// Makes the remembered directory current again. Answers false on failure, and then the
// current directory is the one it was before.
bool return_to_directory(const SavedDirectory& saved);

// The full path of the program's own file (POSIX: from /proc/self/exe), of any length.
// Answers false when the system cannot tell it.
bool get_program_path(std::string& path);

enum class MoveResult {
    MOVED,    // the file now has the new name
    EXISTS,   // the target exists; nothing changed
    DENIED,   // access was refused; nothing changed
    IN_USE,   // another program holds the source open without letting it be moved (a
              // sharing or lock violation: Windows only); nothing changed
    OTHER,    // any other failure; nothing changed
};

// Moves (renames) file `from` to `to`, never replacing an existing file by any road.
// A move onto the file's own path succeeds and changes nothing. A move to another
// name of the same file (a case-only change on a case-folding file system) goes through
// a fresh temporary name in the same folder. A move to another file system copies into a
// new file, syncs it and only then removes the source; on any failure the partial copy
// is removed and the source stays.
// Same file: when the two paths differ only in ASCII letter case (on a case-folding file
// system they may name one file, and some, FUSE FAT among them, give one file different
// inode numbers under different spellings), or when `to` exists and is the same file as
// `from` (same device and inode), the file is first moved to a fresh temporary name
// beside it (".zarn-move-<pid>-<n>-<name>.zarn-aside", temporary_names.h); if `to` still exists then, it is a different file
// (or another hard link) and the file is moved back: EXISTS.
// POSIX roads, tried in this order (see docs/portability.md):
//   1. renameat2 with RENAME_NOREPLACE;
//   2. where the file system refuses that flag: link to the new name, then unlink the old
//      one (when the unlink fails the new link is removed again: one name, one copy);
//   3. where it has no hard links either (FAT): create the target exclusively as an empty
//      placeholder and rename onto that placeholder only; on failure the placeholder goes;
//   4. across file systems: the copy described above.
// Failures: EEXIST, ENOTEMPTY -> EXISTS; EACCES, EPERM, EROFS -> DENIED; any other ->
// OTHER (a missing source is OTHER). A directory can be moved by roads 1 to 3 (road 3
// with an empty directory as the placeholder), never copied across file systems.
MoveResult move_file(const std::string& from, const std::string& to);

// Creates one directory level (the level above must exist). An existing directory, or a
// symbolic link to one, counts as success; an existing file of that name is a failure.
bool create_directory(const std::string& path);

// Removes a file (used to drop a partial output). Answers false on failure.
bool remove_file(const std::string& path);

// Puts the file `from` in the place of `to` in one step, replacing the file `to` when
// there is one: whoever looks at `to` finds the old file whole or the new one whole, never
// a part of either and never no file. This is the last step of rewriting a file that later
// runs read back (the database, the Have list: see replacing_file.h), so that a write that
// fails part-way (a full disk, a quota, an I/O error) leaves the earlier file as it was.
// Both names must lie on one volume (replacing_file.h puts `from` beside `to`). A
// directory at `to` is never replaced.
// POSIX: rename(2). Windows: MoveFileExA with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH (a read-only file at `to` is refused, as a write to it is). Neither
// waits for the device beyond that: the replacement is about failed writes, not power loss
// (see ReplacingFile::commit).
// Answers false on failure, and then both names are as they were. In a dry run this is a
// write like any other: nothing is replaced, and the call answers true, as a stream opened
// for writing there takes every byte (dry_run.h).
bool replace_file(const std::string& from, const std::string& to);

}  // namespace platform
