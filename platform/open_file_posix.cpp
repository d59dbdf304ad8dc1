#include "platform/open_file_posix.h"
#include "platform/open_file.h"
#include "platform/own_changes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int refuse(int fd, int error)
{
    close(fd);
    errno = error;
    return -1;
}

// Opens `path` without waiting (a pipe or a device never blocks the open) and checks the
// kind of what was opened on the descriptor itself, so nothing can be swapped in between:
// never a directory, and only a regular file for reading. `kind` describes what opened.
int open_checked(const std::string& path, int flags, struct stat& kind)
{
    if ((flags & O_ACCMODE) != O_RDONLY) {
        note_own_change();  // it may create the name
    }
    int fd;
    do {
        fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    if (fstat(fd, &kind) != 0) {
        return refuse(fd, errno);
    }
    bool reads = (flags & O_ACCMODE) != O_WRONLY;
    if (S_ISDIR(kind.st_mode)) {
        return refuse(fd, EISDIR);
    }
    if (reads && !S_ISREG(kind.st_mode)) {
        return refuse(fd, ENXIO);
    }
    return fd;
}

}  // namespace

int open_without_blocking(const std::string& path, int flags)
{
    struct stat kind;
    int fd = open_checked(path, flags, kind);
    if (fd >= 0 && !clear_nonblocking(fd)) {
        return refuse(fd, errno);
    }
    return fd;
}

bool clear_nonblocking(int fd)
{
    int status = fcntl(fd, F_GETFL);
    return status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

int open_regular_file_to_read(const std::string& path, int64_t& size)
{
    // O_NONBLOCK means nothing for a regular file, so it can stay set.
    struct stat kind;
    int fd = open_checked(path, O_RDONLY, kind);
    if (fd >= 0) {
        size = static_cast<int64_t>(kind.st_size);
    }
    return fd;
}

}  // namespace platform

namespace platform {

int open_for_reading(const std::string& path) { return open_without_blocking(path, O_RDONLY); }

void close_descriptor(int fd) { close(fd); }

}  // namespace platform
