/*
 * Keeps one zlib handle, null while nothing is open; opening again first closes the earlier file,
 * and reading without one answers -1.
 */
#include "platform/gz_stream.h"

#include <climits>
#include <zlib.h>

#include "platform/dry_run.h"
#include "platform/open_file.h"

namespace platform {

GzStream::~GzStream() { close(); }

bool GzStream::open(const std::string& path)
{
    close();
    std::string name;
    if (!name_to_open(path, "rb", name)) {
        return false;
    }
    int fd = open_for_reading(name);
    if (fd < 0) {
        return false;
    }
    file_ = gzdopen(fd, "rb");
    // A failed gzdopen leaves the descriptor open, so it is closed here.
    if (file_ == nullptr) {
        close_descriptor(fd);
    }
    return file_ != nullptr;
}

long GzStream::read(void* buffer, size_t count)
{
    if (file_ == nullptr) {
        return -1;
    }
    // gzread answers an int, so a larger request is cut to fit.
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
    file_ = nullptr;
    return result == Z_OK;
}

}  // namespace platform
