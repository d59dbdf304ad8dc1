// FileReader's positioned reads on Windows: ReadFile at an offset given with each call,
// so the reader keeps its position itself as on POSIX.
#include "platform/file_reader.h"
#include "platform/file_reader_counts.h"

#include <algorithm>
#include <io.h>
#include <windows.h>

namespace platform {

size_t FileReader::read_at(void* buffer, size_t count, int64_t offset)
{
    if (fd_ < 0 || offset < 0) {
        return 0;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE) {
        return 0;
    }
    size_t done = 0;
    while (done < count) {
        count_file_read();
        uint64_t at = static_cast<uint64_t>(offset) + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD piece = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + done, piece, &got, &where) || got == 0) {
            break;  // the end of the file (ERROR_HANDLE_EOF), or a read error
        }
        done += got;
    }
    return done;
}

}  // namespace platform
