// FileStream on Windows. Files are opened with CreateFileA, so that only a file on a disk
// is ever taken (a directory cannot be opened this way, and a device or pipe that a
// collection name happens to reach, such as "NUL" or "CON", is refused before a byte is
// read or written), and then handed to a C stream. Text streams written here store their
// line ends as CR LF; text is read as bytes and FileStream::read_line takes CR LF and LF
// alike, so a file reads the same whichever platform wrote it.
#include "platform/file_stream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/stream_mode.h"

namespace platform {

namespace {

DWORD access_for(const StreamMode& mode)
{
    return (mode.read ? GENERIC_READ : 0) | (mode.write ? GENERIC_WRITE : 0);
}

DWORD disposition_for(const StreamMode& mode)
{
    if (mode.exclusive) {
        return CREATE_NEW;
    }
    if (mode.truncate) {
        return CREATE_ALWAYS;
    }
    return mode.create ? OPEN_ALWAYS : OPEN_EXISTING;
}

// Text is translated only on the way out (LF becomes CR LF).
bool translates_text(const StreamMode& mode) { return !mode.binary && mode.write; }

int descriptor_flags(const StreamMode& mode)
{
    int flags = mode.read && mode.write ? _O_RDWR : mode.write ? _O_WRONLY : _O_RDONLY;
    if (mode.append) {
        flags |= _O_APPEND;
    }
    return flags | (translates_text(mode) ? _O_TEXT : _O_BINARY);
}

const char* stream_mode_for(const StreamMode& mode)
{
    if (mode.append) {
        return mode.read ? (translates_text(mode) ? "a+t" : "a+b") : (translates_text(mode) ? "at" : "ab");
    }
    if (mode.write) {
        return mode.read ? (translates_text(mode) ? "r+t" : "r+b") : (translates_text(mode) ? "wt" : "wb");
    }
    return "rb";
}

}  // namespace

bool FileStream::open(const std::string& path, const char* mode)
{
    close();
    StreamMode parsed = parse_stream_mode(mode);
    if (!parsed.valid || path.empty()) {
        return false;
    }
    HANDLE handle = CreateFileA(path.c_str(), access_for(parsed), FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition_for(parsed), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return false;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), descriptor_flags(parsed));
    if (descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    file_ = _fdopen(descriptor, stream_mode_for(parsed));
    if (file_ == nullptr) {
        _close(descriptor);  // closes the handle too
        return false;
    }
    return true;
}

// Through fsetpos, whose position on Windows is the 64-bit byte offset. The C library's
// 64-bit seeks leave the end indicator set (only its 32-bit fseek clears it), so a seek
// that worked clears the stream's indicators itself; nothing here reads the error one.
bool FileStream::seek(int64_t offset, int whence)
{
    if (file_ == nullptr) {
        return false;
    }
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = tell();
    } else if (whence == SEEK_END) {
        base = std::fflush(file_) == 0 ? _filelengthi64(_fileno(file_)) : -1;
    } else if (whence != SEEK_SET) {
        return false;
    }
    if (base < 0 || base + offset < 0) {
        return false;
    }
    fpos_t position = base + offset;
    if (std::fsetpos(file_, &position) != 0) {
        return false;
    }
    std::clearerr(file_);
    return true;
}

int64_t FileStream::tell() { return file_ == nullptr ? -1 : ftello64(file_); }

bool FileStream::sync()
{
    if (!flush()) {
        return false;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

}  // namespace platform
