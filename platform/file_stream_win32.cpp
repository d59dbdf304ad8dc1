// FileStream on Windows: names open through CreateFileA (open_file_win32.h) and a C
// stream is attached to the descriptor; 64-bit seeks and sizes, FlushFileBuffers for the
// device.
#include "platform/file_stream.h"

#include <io.h>
#include <windows.h>

#include "platform/open_file.h"
#include "platform/open_file_win32.h"
#include "platform/stream_mode.h"

namespace platform {

namespace {

// The C stream mode for a descriptor of open_file_descriptor: text only where LF is to
// become CR LF.
const char* stream_mode_for(const StreamMode& mode)
{
    bool text = !mode.binary && mode.write;
    if (mode.append) {
        return mode.read ? (text ? "a+t" : "a+b") : (text ? "at" : "ab");
    }
    if (mode.write) {
        return mode.read ? (text ? "r+t" : "r+b") : (text ? "wt" : "wb");
    }
    return "rb";
}

}  // namespace

bool FileStream::open_despite_dry_run(const std::string& path, const char* mode)
{
    close();
    StreamMode parsed = parse_stream_mode(mode);
    int descriptor = open_file_descriptor(path, parsed);
    if (descriptor < 0) {
        return false;
    }
    file_ = _fdopen(descriptor, stream_mode_for(parsed));
    if (file_ == nullptr) {
        close_descriptor(descriptor);  // closes the handle too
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
        base = size();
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

int64_t FileStream::size()
{
    if (file_ == nullptr || std::fflush(file_) != 0) {
        return -1;
    }
    return _filelengthi64(_fileno(file_));
}

bool FileStream::sync()
{
    if (!flush()) {
        return false;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

}  // namespace platform
