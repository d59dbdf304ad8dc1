// Unbuffered reading of one file, for the bytes of images and archives.
//
// An image or an archive is read in a few large pieces that go straight into the caller's
// buffer: a buffered stream would only add a copy, a buffer and system calls of its own
// (the C library sizes its buffer with an extra fstat and refills it on every seek). So a
// FileReader keeps its position itself and reads at an offset (pread; on Windows ReadFile
// with the offset given): seeking costs nothing, and a loose image costs one open, one
// fstat, one read and one close. Text files (lists, logs, the configuration) keep their
// buffered FileStream.
//
// Opening follows the rules of every file the program reads (open_file_posix.h): only a
// regular file opens (a link counts as what it points to), and opening never waits; in a
// dry run the bytes come from where the planned state has put the name (dry_run.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens `path` for reading at position 0; an open reader is closed first. Answers
    // false (and stays closed) when the name does not open as a regular file.
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    void close();

    // The file's size when it was opened, in bytes (0 when closed).
    int64_t size() const { return size_; }

    // Reads up to `count` bytes from the current position into `buffer` and moves the
    // position past them. Answers the number read: short only at the end of the file or
    // on a read error.
    size_t read(void* buffer, size_t count);
    // Reads up to `count` bytes from `offset` on, leaving the position alone; answers as
    // read does (0 for a negative offset).
    size_t read_at(void* buffer, size_t count, int64_t offset);
    // Sets the position (no system call). Answers false, leaving it, for a negative offset;
    // a position past the end reads nothing.
    bool seek(int64_t offset);
    int64_t tell() const { return position_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// Counts of what FileReaders asked of the system since the program started: files opened
// and read calls made. They let tests show that a run reads no more than it must (a list
// run reads each one-member ZIP in one piece); nothing in the program depends on them.
// Test seams: only test builds (ZARN_TEST_SEAMS) count and define them.
uint64_t file_reader_opens();
uint64_t file_reader_reads();

}  // namespace platform
