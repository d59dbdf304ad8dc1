/*
 * Decompresses gzip files through zlib, one stream at a time; a null handle means nothing is open.
 */
#include "platform/gz_stream.h"

#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/dry_run.h"
#include "platform/open_file_posix.h"

namespace platform {

GzStream::~GzStream() { close(); }

bool GzStream::open(const std::string& path)
{
    close();
    std::string name = path;
    if (dry_run_active() && !dry_run_source_for_reading(path, name)) {
        return false;
    }
    int fd = open_without_blocking(name, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    file_ = gzdopen(fd, "rb");
    // Once gzdopen succeeds, gzclose also closes the descriptor; after a failure it must be closed
    // here.
    if (file_ == nullptr) {
        ::close(fd);
    }
    return file_ != nullptr;
}

long GzStream::read(void* buffer, size_t count)
{
    if (file_ == nullptr) {
        return -1;
    }
    // gzread reports its count as an int, so larger requests are cut short.
    if (count > static_cast<size_t>(INT_MAX)) {
        count = INT_MAX;
    }
    int produced = gzread(static_cast<gzFile>(file_), buffer, static_cast<unsigned>(count));
    return produced < 0 ? -1 : produced;
}

bool GzStream::close()
{
    if (file_ == nullptr) {
        return true;
    }
    int result = gzclose(static_cast<gzFile>(file_));
    // Cleared even after an error, so a later close, such as the destructor's, cannot free the
    // stream twice.
    file_ = nullptr;
    return result == Z_OK;
}

}  // namespace platform
