// FileReader's positioned reads on POSIX: pread, with the position kept by the reader.
#include "platform/file_reader.h"
#include "platform/file_reader_counts.h"

#include <cerrno>
#include <unistd.h>

#include "platform/open_file_posix.h"

namespace platform {

size_t FileReader::read_at(void* buffer, size_t count, int64_t offset)
{
    if (fd_ < 0 || offset < 0) {
        return 0;
    }
    size_t done = 0;
    while (done < count) {
        count_file_read();
        ssize_t got = pread(fd_, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(offset + done));
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN && clear_nonblocking(fd_)) {
            continue;  // a file system that honours the flag for regular files
        }
        break;  // the end of the file, or a read error
    }
    return done;
}

}  // namespace platform
