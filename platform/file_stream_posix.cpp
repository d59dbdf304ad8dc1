// FileStream on POSIX: a name is opened without ever waiting for it
// (open_file_posix.h), 64-bit offsets go through fseeko/ftello, and fsync reaches the
// device.
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/open_file_posix.h"
#include "platform/stream_mode.h"

namespace platform {

namespace {

// The open(2) flags and the fdopen mode for a C stream mode ("r", "wb", "a+", "wbx"...).
// Answers false for a mode that names no access.
bool flags_for_mode(const char* mode, int& flags, std::string& stream_mode)
{
    StreamMode parsed = parse_stream_mode(mode);
    if (!parsed.valid) {
        return false;
    }
    bool update = parsed.read && parsed.write;
    flags = update ? O_RDWR : parsed.write ? O_WRONLY : O_RDONLY;
    flags |= (parsed.create ? O_CREAT : 0) | (parsed.truncate ? O_TRUNC : 0) | (parsed.append ? O_APPEND : 0)
           | (parsed.exclusive ? O_EXCL : 0);
    stream_mode = std::string(1, mode[0]) + (update ? "+" : "");
    return true;
}

}  // namespace

bool FileStream::open_despite_dry_run(const std::string& path, const char* mode)
{
    close();
    int flags = 0;
    std::string stream_mode;
    if (!flags_for_mode(mode, flags, stream_mode)) {
        return false;
    }
    int fd = open_without_blocking(path, flags);
    if (fd < 0) {
        return false;
    }
    file_ = fdopen(fd, stream_mode.c_str());
    if (file_ == nullptr) {
        ::close(fd);
    }
    return file_ != nullptr;
}

bool FileStream::seek(int64_t offset, int whence)
{
    return file_ != nullptr && fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

int64_t FileStream::tell()
{
    return file_ == nullptr ? -1 : static_cast<int64_t>(ftello(file_));
}

int64_t FileStream::size()
{
    struct stat info;
    if (file_ == nullptr || fstat(fileno(file_), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool FileStream::sync() { return flush() && fsync(fileno(file_)) == 0; }

}  // namespace platform
