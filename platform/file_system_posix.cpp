// POSIX implementation of the file-system layer.
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string fallback_root_directory() { return "/"; }

std::string offload_directory() { return "/mnt/h/temp/"; }

struct DirListing {
    std::vector<DirEntry> entries;
    size_t next = 0;
};

void DirListingCloser::operator()(DirListing* listing) const { delete listing; }

// Fills `entry` from lstat/stat of `path`; the name is left to the caller.
static bool describe(const std::string& path, DirEntry& entry)
{
    struct stat link_info {};
    if (lstat(path.c_str(), &link_info) != 0) {
        return false;
    }
    entry.is_directory = false;
    entry.is_hidden = false;
    entry.size_low = 0;
    if (S_ISLNK(link_info.st_mode)) {
        struct stat target {};
        if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            // Never followed by a walk: reported as a hidden directory.
            entry.is_directory = true;
            entry.is_hidden = true;
            return true;
        }
        if (stat(path.c_str(), &target) == 0) {
            entry.size_low = static_cast<uint32_t>(static_cast<uint64_t>(target.st_size));
        }
        return true;
    }
    if (S_ISDIR(link_info.st_mode)) {
        entry.is_directory = true;
    } else {
        entry.size_low = static_cast<uint32_t>(static_cast<uint64_t>(link_info.st_size));
    }
    return true;
}

static std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) {
        return name;
    }
    if (dir.back() == PATH_SEPARATOR) {
        return dir + name;
    }
    return dir + PATH_SEPARATOR + name;
}

DirListingHandle open_listing(const std::string& dir)
{
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) {
        return nullptr;
    }
    DirListingHandle listing(new DirListing);
    errno = 0;
    while (dirent* raw = readdir(handle)) {
        DirEntry entry;
        entry.name = raw->d_name;
        if (!describe(join(dir, entry.name), entry)) {
            // Vanished between readdir and lstat: leave it out.
            continue;
        }
        if (!entry.name.empty() && entry.name[0] == '.') {
            entry.is_hidden = true;
        }
        listing->entries.push_back(std::move(entry));
    }
    bool failed = errno != 0;
    closedir(handle);
    if (failed) {
        return nullptr;
    }
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return listing;
}

ListStatus next_entry(DirListing& listing, DirEntry& entry)
{
    if (listing.next >= listing.entries.size()) {
        return ListStatus::END;
    }
    entry = listing.entries[listing.next++];
    return ListStatus::ENTRY;
}

bool stat_entry(const std::string& path, DirEntry& entry)
{
    if (!describe(path, entry)) {
        return false;
    }
    size_t slash = path.find_last_of(PATH_SEPARATOR);
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!entry.name.empty() && entry.name[0] == '.') {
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

bool set_current_directory(const std::string& dir) { return chdir(dir.c_str()) == 0; }

bool get_program_path(std::string& path)
{
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return false;
    }
    path.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

static MoveResult classify(int error)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return MoveResult::EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
        return MoveResult::DENIED;
    default:
        return MoveResult::OTHER;
    }
}

MoveResult move_file(const std::string& from, const std::string& to)
{
    if (from == to) {
        return access(from.c_str(), F_OK) == 0 ? MoveResult::MOVED : classify(errno);
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::MOVED;
    }
    return classify(errno);
}

bool create_directory(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace platform
