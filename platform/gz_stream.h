// Reading gzip files through zlib. Kept in the platform layer because opening the file is
// a file-system call like any other.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

class GzStream {
public:
    GzStream() = default;
    ~GzStream();
    GzStream(const GzStream&) = delete;
    GzStream& operator=(const GzStream&) = delete;

    // Opens `path` for decompressing reads. Answers false when it cannot be opened; like a
    // FileStream it opens only a regular file, and never blocks.
    bool open(const std::string& path);
    // Decompresses up to `count` bytes into `buffer`; answers the number produced, or -1
    // on a damaged stream.
    long read(void* buffer, size_t count);
    // Answers false when closing reported an error.
    bool close();

private:
    void* file_ = nullptr;  // zlib's gzFile
};

}  // namespace platform
