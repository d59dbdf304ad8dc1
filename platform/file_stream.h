// Buffered file streams: the one way the program opens, reads and writes files.
//
// A FileStream owns an open stream and closes it when it goes out of scope (or on close()).
// Modes are the C stream modes the program uses: "r", "rb", "w", "wb", "a", "ab", and "x"
// for a file that must not exist yet ("wbx").
// Opening never waits, and a stream that reads opens only a regular file (a link counts
// as what it points to): a directory, a named pipe or a device then fails as a missing
// file fails, so every caller's message for a file that does not open covers them. A
// stream that only writes also takes a device, or a pipe that something reads; never a
// directory (see open_file_posix.h).
// Text files are written with the platform's own line ends (LF on POSIX); readers of text
// files accept CR LF as well (see read_line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

class FileStream {
public:
    FileStream() = default;
    ~FileStream();
    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens `path` with `mode`; is_open() tells whether that worked. An open stream is
    // closed first. Fails as described above for what is not a file. In a dry run
    // (dry_run.h) a stream opened for writing writes to the null device, and one opened
    // for reading reads the file where the plan has put it.
    bool open(const std::string& path, const char* mode);
    // As open, also in a dry run: for the one file a dry run is asked to write, the
    // collection report.
    bool open_despite_dry_run(const std::string& path, const char* mode);
    bool is_open() const { return file_ != nullptr; }
    // Flushes and closes; answers false when buffered data could not be written.
    bool close();

    // Reads up to `count` bytes; answers the number read (short at the end of the file or
    // on an error).
    size_t read(void* buffer, size_t count);
    // Writes `count` bytes; answers true when all of them were taken.
    bool write(const void* buffer, size_t count);
    bool write_text(const std::string& text) { return write(text.data(), text.size()); }
    // printf-style formatted write.
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Reads one line of at most `max_chars` characters into `line`, like fgets with a buffer
    // of max_chars + 1: the line end is kept when it fits, and a longer line arrives in
    // pieces. A CR LF line end is handed on as a lone LF, also when the limit falls between
    // the two (the next piece is then "\n"); a lone CR is an ordinary character; zero
    // bytes are kept. Answers false, with `line` empty, at the end of the file (or on a
    // read error) with nothing read, and always when `max_chars` is 0.
    bool read_line(std::string& line, size_t max_chars);

    bool seek(int64_t offset, int whence);  // SEEK_SET, SEEK_CUR, SEEK_END
    int64_t tell();                         // -1 on failure
    // The open file's size in bytes now (not as some listing once gave it); -1 on failure.
    int64_t size();
    bool at_end() const;                    // end-of-file indicator
    bool flush();
    // Forces the written data to the storage device (used before a source is removed).
    bool sync();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace platform
