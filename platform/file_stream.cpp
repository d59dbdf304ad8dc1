// The parts of FileStream that every platform shares; opening a name, seeking, sizes and
// syncing are each platform's own (file_stream_posix.cpp, file_stream_win32.cpp).
#include "platform/file_stream.h"

#include <cstdarg>

#include "platform/dry_run.h"

namespace platform {

// The result of close() is lost here, so a writer that must know whether its last buffered bytes
// got out calls close() itself first.
FileStream::~FileStream() { close(); }

FileStream::FileStream(FileStream&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    // Without this test, moving a stream onto itself would close the very file it is meant to
    // keep.
    if (this != &other) {
        close();
        file_ = other.file_;
        other.file_ = nullptr;
    }
    return *this;
}

bool FileStream::open(const std::string& path, const char* mode)
{
    std::string name;
    if (!name_to_open(path, mode, name)) {
        // open_despite_dry_run closes the earlier stream itself; a refused name never gets there,
        // so it is closed here and is_open() cannot answer for the old file.
        close();
        return false;
    }
    return open_despite_dry_run(name, mode);
}

bool FileStream::close()
{
    if (file_ == nullptr) {
        return true;
    }
    bool ok = std::fclose(file_) == 0;
    // fclose ends the stream even when it fails, so the pointer is dropped either way and a second
    // close() answers true.
    file_ = nullptr;
    return ok;
}

size_t FileStream::read(void* buffer, size_t count)
{
    if (file_ == nullptr || count == 0) {
        return 0;
    }
    return std::fread(buffer, 1, count, file_);
}

bool FileStream::write(const void* buffer, size_t count)
{
    if (file_ == nullptr) {
        return false;
    }
    // True means the stream took the bytes; a full disk may show only at flush() or close().
    return count == 0 || std::fwrite(buffer, 1, count, file_) == count;
}

bool FileStream::print(const char* format, ...)
{
    if (file_ == nullptr) {
        return false;
    }
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(file_, format, args);
    va_end(args);
    return written >= 0;
}

bool FileStream::read_line(std::string& line, size_t max_chars)
{
    line.clear();
    if (file_ == nullptr) {
        return false;
    }
    // Each round adds one character at most: "ab\r\n" with a limit of 3 gives "ab\n", with 2 it
    // gives "ab" and then "\n".
    while (line.size() < max_chars) {
        int c = std::fgetc(file_);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            // A CR directly before LF is part of a Windows line end.
            int next = std::fgetc(file_);
            if (next == '\n') {
                line.push_back('\n');
                return true;
            }
            if (next != EOF) {
                // One character of push-back is all C guarantees, and all this needs: in "\r\r\n"
                // the second CR is read again and pairs with the LF.
                std::ungetc(next, file_);
            }
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            return true;
        }
    }
    return !line.empty();
}

// Turns true only after a read has run into the end, not on reaching the last byte.
bool FileStream::at_end() const { return file_ == nullptr || std::feof(file_) != 0; }

bool FileStream::flush() { return file_ != nullptr && std::fflush(file_) == 0; }

}  // namespace platform
