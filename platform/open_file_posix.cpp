#include "platform/open_file_posix.h"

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

}  // namespace

int open_without_blocking(const std::string& path, int flags)
{
    int fd;
    do {
        fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat kind;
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
    if (!clear_nonblocking(fd)) {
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
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat kind;
    if (fstat(fd, &kind) != 0) {
        return refuse(fd, errno);
    }
    if (!S_ISREG(kind.st_mode)) {
        return refuse(fd, S_ISDIR(kind.st_mode) ? EISDIR : ENXIO);
    }
    size = static_cast<int64_t>(kind.st_size);
    return fd;
}

}  // namespace platform
