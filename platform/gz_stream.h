// Decompressing reads of a gzip file through zlib's gzip stream. zlib opens and reads the
// file itself, so the stream is part of the platform layer like any other file call; what
// the program reads of a gzip file (its magic, its trailer, its one member) is the gzip
// reader's, archive/gz/gz_reader.h.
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
