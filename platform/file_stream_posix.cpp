// FileStream on POSIX: C streams over the plain C library, 64-bit offsets through
// fseeko/ftello, and fsync for the device.
#include "platform/file_stream.h"

#include <unistd.h>

namespace platform {

bool FileStream::open(const std::string& path, const char* mode)
{
    close();
    file_ = std::fopen(path.c_str(), mode);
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

bool FileStream::sync() { return flush() && fsync(fileno(file_)) == 0; }

}  // namespace platform
