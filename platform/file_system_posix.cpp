// POSIX implementation of the file-system layer: listings, entry descriptions, the current
// directory and the way back to a saved one, the program's own path and directory
// creation. Moves live in move_file_posix.cpp, the text work on paths in path_pieces.cpp.
#include "platform/file_system.h"
#include "platform/dir_listing.h"
#include "platform/folder_reading_posix.h"
#include "platform/native_file_system.h"
#include "platform/own_changes.h"
#include "platform/path_pieces.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string fallback_root_directory() { return "/"; }

std::string offload_directory() { return "/mnt/h/temp/"; }

static bool is_hidden_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

static uint32_t low_32_bits(off_t size)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(size) & 0xFFFFFFFFu);
}

// Fills the attributes of `entry` for `name` relative to the directory `dir_fd` (AT_FDCWD
// for the current directory); the name itself is left to the caller. Answers false with
// errno set when the name cannot be looked up.
static bool describe_at(int dir_fd, const char* name, DirEntry& entry)
{
    struct stat own {};
    if (fstatat(dir_fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    entry.is_directory = false;
    entry.is_hidden = false;
    entry.size_low = 0;
    if (S_ISLNK(own.st_mode)) {
        struct stat target {};
        if (fstatat(dir_fd, name, &target, 0) != 0) {
            return true;  // dangling: a file of size 0, which no one can open
        }
        if (S_ISDIR(target.st_mode)) {
            // A walk must never follow a linked directory (it may loop back up the tree):
            // reporting it hidden makes every walk pass it over.
            entry.is_directory = true;
            entry.is_hidden = true;
        } else {
            entry.size_low = low_32_bits(target.st_size);
        }
        return true;
    }
    if (S_ISDIR(own.st_mode)) {
        entry.is_directory = true;
    } else {
        entry.size_low = low_32_bits(own.st_size);
    }
    return true;
}

// The type readdir itself reported, when it did: for an entry that readdir lists but that
// cannot be looked up (a directory with read but without search access), and for a
// directory of a walk's listing, which needs nothing more.
static void describe_from_type(unsigned char type, DirEntry& entry)
{
    entry.is_directory = type == DT_DIR || type == DT_LNK;
    entry.is_hidden = type == DT_LNK;  // might lead to a directory: never followed
    entry.size_low = 0;
}

static bool describe_in_current_directory(const char* name, DirEntry& entry)
{
    return describe_at(AT_FDCWD, name, entry);
}

// Reads every name of the open folder `handle` into `reading`; false when a read fails
// part-way.
static bool read_names(DIR* handle, FolderReading& reading)
{
    for (;;) {
        // readdir tells its end from a failure only by errno: clear it before every call.
        errno = 0;
        dirent* raw = readdir(handle);
        if (raw == nullptr) {
            return errno == 0;
        }
        reading.names.push_back(static_cast<char>(raw->d_type));
        reading.names.append(raw->d_name, std::strlen(raw->d_name) + 1);  // with its NUL, for the lookups
        ++reading.count;
    }
}

bool read_folder(const std::string& dir, FolderReading& reading, FolderStamp& stamp)
{
    stamp = FolderStamp{};
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) {
        return false;
    }
    // The times before the first name is read: a change made while the names are read
    // then shows as a time after them.
    struct stat folder {};
    if (fstat(dirfd(handle), &folder) == 0) {
        stamp.device = static_cast<uint64_t>(folder.st_dev);
        stamp.inode = static_cast<uint64_t>(folder.st_ino);
        stamp.modified_s = folder.st_mtim.tv_sec;
        stamp.modified_ns = folder.st_mtim.tv_nsec;
        stamp.changed_s = folder.st_ctim.tv_sec;
        stamp.changed_ns = folder.st_ctim.tv_nsec;
        stamp.own_changes = own_changes();
        stamp.taken = true;
    }
    bool whole = read_names(handle, reading);
    closedir(handle);
    return whole;
}

namespace {

struct KeptReading {
    FolderReading reading;
    FolderStamp stamp;
};

KeptReading& kept_reading()
{
    static KeptReading kept;
    return kept;
}

bool stamp_of_current_directory(const FolderStamp& stamp, bool times_too)
{
    struct stat current {};
    if (!stamp.taken || stat(".", &current) != 0) {
        return false;
    }
    if (static_cast<uint64_t>(current.st_dev) != stamp.device || static_cast<uint64_t>(current.st_ino) != stamp.inode) {
        return false;
    }
    return !times_too || (current.st_mtim.tv_sec == stamp.modified_s && current.st_mtim.tv_nsec == stamp.modified_ns &&
                          current.st_ctim.tv_sec == stamp.changed_s && current.st_ctim.tv_nsec == stamp.changed_ns);
}

}  // namespace

void keep_reading_for_walk(FolderReading&& reading, const FolderStamp& stamp)
{
    KeptReading& kept = kept_reading();
    if (!stamp_of_current_directory(stamp, false)) {
        return;
    }
    kept.reading = std::move(reading);
    kept.stamp = stamp;
}

bool take_reading_for_walk(FolderReading& reading)
{
    KeptReading& kept = kept_reading();
    if (!kept.stamp.taken) {
        return false;
    }
    bool good = kept.stamp.own_changes == own_changes() && stamp_of_current_directory(kept.stamp, true);
    if (good) {
        reading = std::move(kept.reading);
    }
    kept = KeptReading{};
    return good;
}

// The listing of a folder read into `reading`, whose names `dir_fd` looks up. With
// `files_later`, a regular file is left for describe_in_current_directory at hand-out and
// a directory is taken from readdir's type; every other kind (links above all, and file
// systems that report no type) is looked up now, as every entry is otherwise. The listing
// takes over the reading's block of names.
static DirListingHandle listing_from(FolderReading& reading, int dir_fd, bool files_later)
{
    DirListingHandle listing(new DirListing);
    listing->entries.reserve(reading.count);
    DirEntry described;
    DirListing& made = *listing;
    reading.for_each([&](unsigned char type, uint32_t name_at, std::string_view name) {
        uint32_t length = static_cast<uint32_t>(name.size());
        bool hidden_name = name[0] == '.';
        if (files_later && type == DT_REG) {
            append_undescribed_file_at(made, name_at, length, hidden_name);
            return;
        }
        if (files_later && type == DT_DIR) {
            describe_from_type(DT_DIR, described);
        } else if (!describe_at(dir_fd, name.data(), described)) {
            if (errno == ENOENT) {
                return;  // vanished between readdir and the lookup
            }
            describe_from_type(type, described);
        }
        if (hidden_name) {
            described.is_hidden = true;
        }
        append_entry_at(made, name_at, length, described);
    });
    listing->names = std::move(reading.names);  // the entries' offsets are into this block
    listing->describe_later = describe_in_current_directory;
    sort_by_name(*listing);
    return listing;
}

// Reads the listing of `dir` (see listing_from); null when it cannot be read whole.
static DirListingHandle read_listing(const std::string& dir, bool files_later)
{
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) {
        return nullptr;
    }
    FolderReading reading;
    bool whole = read_names(handle, reading);
    DirListingHandle listing = whole ? listing_from(reading, dirfd(handle), files_later) : nullptr;
    closedir(handle);
    return listing;
}

DirListingHandle native::open_listing(const std::string& dir) { return read_listing(dir, false); }

DirListingHandle native::open_walk_listing()
{
    // The clean-up before the walk has read this folder already, as a rule (temporary_names_in).
    FolderReading reading;
    if (take_reading_for_walk(reading)) {
        return listing_from(reading, AT_FDCWD, true);
    }
    return read_listing(".", true);
}

bool native::stat_entry(const std::string& path, DirEntry& entry)
{
    if (path.empty() || !describe_at(AT_FDCWD, path.c_str(), entry)) {
        return false;
    }
    entry.name = last_level(path);
    if (is_hidden_name(entry.name)) {
        entry.is_hidden = true;
    }
    return true;
}

bool get_current_directory(std::string& dir)
{
    std::vector<char> buffer(PATH_MAX + 1);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
    dir = buffer.data();
    return true;
}

// Enters an absolute path longer than PATH_MAX in pieces that each fit, cut at
// separators; goes back to where it started when a piece fails.
static bool enter_long_path(const std::string& dir)
{
    std::vector<std::string> pieces = pieces_within(dir, PATH_MAX);
    if (pieces.empty()) {
        errno = ENAMETOOLONG;  // one level longer than any name can be
        return false;
    }
    int start_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (start_fd < 0) {
        return false;
    }
    bool ok = true;
    for (const std::string& piece : pieces) {
        if (chdir(piece.c_str()) != 0) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        int kept = errno;
        if (fchdir(start_fd) != 0) {
            // Nothing better to do: the start is gone too.
        }
        errno = kept;
    }
    close(start_fd);
    return ok;
}

bool set_current_directory(const std::string& dir)
{
    if (dir.empty()) {
        return false;
    }
    if (chdir(dir.c_str()) == 0) {
        return true;
    }
    if (errno == ENAMETOOLONG && dir[0] == PATH_SEPARATOR) {
        return enter_long_path(dir);
    }
    return false;
}

// File handles left free below the process's limit for what a walk opens at the bottom
// of a deep tree: the listing, the file or archive under examination, the output files.
constexpr rlim_t HANDLES_KEPT_FREE = 64;
// Cap for a limit the system does not set.
constexpr rlim_t MOST_SAVED_HANDLES = 4096;

struct SavedDirectory {
    int fd = -1;       // an open handle of the directory, or -1 when `path` is kept
    std::string path;  // its absolute path, when no handle could be spared
};

// Saved directories that hold a handle now; the program runs in one thread.
static rlim_t saved_handles_open = 0;

static bool may_keep_another_handle()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    rlim_t most = limit.rlim_cur == RLIM_INFINITY ? MOST_SAVED_HANDLES : limit.rlim_cur;
    return most > HANDLES_KEPT_FREE && saved_handles_open < std::min(most - HANDLES_KEPT_FREE, MOST_SAVED_HANDLES);
}

void SavedDirectoryCloser::operator()(SavedDirectory* saved) const
{
    if (saved->fd >= 0) {
        close(saved->fd);
        --saved_handles_open;
    }
    delete saved;
}

SavedDirectoryHandle remember_current_directory()
{
    SavedDirectoryHandle saved(new SavedDirectory);
    if (may_keep_another_handle()) {
        saved->fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (saved->fd >= 0) {
            ++saved_handles_open;
            return saved;
        }
        // A directory without read access cannot be opened this way: keep its path.
    }
    if (!get_current_directory(saved->path)) {
        return nullptr;
    }
    return saved;
}

bool return_to_directory(const SavedDirectory& saved)
{
    if (saved.fd >= 0) {
        return fchdir(saved.fd) == 0;
    }
    return set_current_directory(saved.path);
}

bool get_program_path(std::string& path)
{
    std::vector<char> buffer(PATH_MAX + 1);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) {
            return false;
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            path.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);  // may have been cut short: ask again
    }
}

bool native::create_directory(const std::string& path)
{
    note_own_change();
    if (path.empty()) {
        return false;
    }
    if (mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool native::remove_file(const std::string& path)
{
    note_own_change();
    return unlink(path.c_str()) == 0;
}

MoveResult native::may_change_entries_in(const std::string& dir)
{
    if (access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0) {
        return MoveResult::MOVED;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS ? MoveResult::DENIED : MoveResult::OTHER;
}

bool native::hidden_by_name(const std::string& name) { return is_hidden_name(name); }

const char* native::null_device() { return "/dev/null"; }

}  // namespace platform
