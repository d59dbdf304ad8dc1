#include "platform/open_file_win32.h"

#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

#include "platform/open_file.h"

namespace platform {

namespace {

DWORD access_for(const StreamMode& mode)
{
    return (mode.read ? GENERIC_READ : 0) | (mode.write ? GENERIC_WRITE : 0);
}

DWORD disposition_for(const StreamMode& mode)
{
    // Tested before truncate: a mode that sets both must fail on an existing file, not empty it.
    if (mode.exclusive) {
        return CREATE_NEW;
    }
    if (mode.truncate) {
        return CREATE_ALWAYS;
    }
    return mode.create ? OPEN_ALWAYS : OPEN_EXISTING;
}

int descriptor_flags(const StreamMode& mode)
{
    int flags = mode.read && mode.write ? _O_RDWR : mode.write ? _O_WRONLY : _O_RDONLY;
    if (mode.append) {
        flags |= _O_APPEND;
    }
    // A text mode that both reads and writes gets _O_TEXT too, so its reads are translated as
    // well.
    return flags | (!mode.binary && mode.write ? _O_TEXT : _O_BINARY);
}

}  // namespace

std::wstring wide_path(const std::string& path)
{
    int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length) != length) {
        return std::wstring();
    }
    return wide;
}

int open_file_descriptor(const std::string& path, const StreamMode& mode)
{
    if (!mode.valid || path.empty()) {
        return -1;
    }
    // The W-call: CreateFileA refuses a path past MAX_PATH under wine even where long paths
    // are enabled, and a DAT file or a database beside the program may lie that deep.
    std::wstring wide = wide_path(path);
    if (wide.empty()) {
        return -1;
    }
    // Every share, as POSIX gives them: an image is renamed or moved while the run may still
    // hold the archive it came out of open (a scan reads and moves members in one pass), and
    // without FILE_SHARE_DELETE Windows refuses that move as a sharing violation.
    HANDLE handle = CreateFileW(wide.c_str(), access_for(mode), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, disposition_for(mode), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    if (mode.read && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return -1;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), descriptor_flags(mode));
    if (descriptor < 0) {
        CloseHandle(handle);
    }
    return descriptor;
}

int open_for_reading(const std::string& path) { return open_file_descriptor(path, parse_stream_mode("rb")); }

int open_regular_file_to_read(const std::string& path, int64_t& size)
{
    int fd = open_for_reading(path);
    if (fd >= 0) {
        size = _filelengthi64(fd);
        if (size < 0) {
            _close(fd);
            return -1;
        }
    }
    return fd;
}

void close_descriptor(int fd) { _close(fd); }

}  // namespace platform
