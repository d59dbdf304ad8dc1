// ReplacingFile's POSIX calls: the look at the target, what the new file keeps of the old
// one, and the replacement by rename(2).
#include "platform/native_file_system.h"
#include "platform/own_changes.h"
#include "platform/open_file_posix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file a symbolic link finally leads to, or "" when it leads nowhere.
std::string resolved_link(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::string();
    }
    std::string file(resolved);
    std::free(resolved);
    return file;
}

}  // namespace

native::RewriteTarget native::look_at_rewrite_target(const std::string& target, std::string& file_path)
{
    file_path = target;
    struct stat entry {};
    if (lstat(target.c_str(), &entry) != 0) {
        return errno == ENOENT ? RewriteTarget::MISSING : RewriteTarget::REFUSED;
    }
    if (S_ISLNK(entry.st_mode)) {
        file_path = resolved_link(target);
        if (file_path.empty()) {
            file_path = target;
            return RewriteTarget::IN_PLACE;  // a plain stream creates what the link names
        }
    }
    // Opened as "w" opens it, without emptying it: what that refuses is refused.
    int fd = open_without_blocking(file_path, O_WRONLY);
    if (fd < 0) {
        file_path = target;
        return RewriteTarget::REFUSED;
    }
    struct stat kind {};
    bool regular = fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode);
    close(fd);
    if (!regular) {
        file_path = target;
        return RewriteTarget::IN_PLACE;
    }
    return RewriteTarget::FILE;
}

void native::keep_file_settings(const std::string& old, const std::string& fresh)
{
    struct stat settings {};
    if (stat(old.c_str(), &settings) != 0) {
        return;
    }
    // The owner first: changing it clears the set-id bits that the mode then restores.
    if (chown(fresh.c_str(), settings.st_uid, settings.st_gid) != 0) {
        // Only a privileged process may hand a file to another user; the new file then
        // stays the writer's own.
    }
    chmod(fresh.c_str(), settings.st_mode & 07777);
}

bool native::replace_file(const std::string& from, const std::string& to)
{
    note_own_change();
    if (from.empty() || to.empty()) {
        return false;
    }
    struct stat target {};
    if (lstat(to.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return false;  // rename(2) may put a directory in place of an empty one
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace platform
