/*
 * Wraps a C stdio stream over a descriptor that is opened first with open(2) flags, so the kind of
 * file and exclusive creation are settled before stdio sees it. open picks the name, which a dry
 * run may redirect, and hands it to open_despite_dry_run, which turns the mode into flags and
 * attaches the stream. The other methods work on that one owned pointer; null means closed, and
 * each of them checks for it. Written bytes may sit in the stdio buffer, so a failed write can
 * first show in flush, sync or close.
 */
#include "platform/file_stream.h"

#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dry_run.h"
#include "platform/native_file_system.h"
#include "platform/open_file_posix.h"

namespace platform {

namespace {

// The open(2) flags and the fdopen mode for a C stream mode ("r", "wb", "a+", "wbx"...).
// Answers false for a mode that names no access.
bool flags_for_mode(const char* mode, int& flags, std::string& stream_mode)
{
    if (mode == nullptr || mode[0] == '\0') {
        return false;
    }
    bool update = false;
    bool exclusive = false;
    // The scan starts after the access letter, so "r+b" and "rb+" give the same result; the empty
    // mode refused above keeps it inside the string.
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        update = update || *c == '+';
        exclusive = exclusive || *c == 'x';
    }
    int access = update ? O_RDWR : O_WRONLY;
    switch (mode[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = access | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0);
        break;
    case 'a':
        flags = access | O_CREAT | O_APPEND | (exclusive ? O_EXCL : 0);
        break;
    default:
        return false;
    }
    // "wbx" gives O_WRONLY, O_CREAT, O_TRUNC and O_EXCL with the stream mode "w": creation,
    // truncation and exclusiveness are done by the open itself, and "b" changes nothing on POSIX.
    stream_mode = std::string(1, mode[0]) + (update ? "+" : "");
    return true;
}

}  // namespace

FileStream::~FileStream() { close(); }

FileStream::FileStream(FileStream&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    if (this != &other) {
        // Closes the stream held so far, which would otherwise leak; whether its last bytes were
        // written is not reported here.
        close();
        file_ = other.file_;
        other.file_ = nullptr;
    }
    return *this;
}

bool FileStream::open(const std::string& path, const char* mode)
{
    std::string name = path;
    if (dry_run_active()) {
        // A dry run writes nothing and reads the files where the plan has put them.
        if (stream_mode_writes(mode)) {
            name = native::null_device();
        } else if (!dry_run_source_for_reading(path, name)) {
            // Keeps the rule that a failed open leaves the stream closed, since this path never
            // reaches the close in open_despite_dry_run.
            close();
            return false;
        }
    }
    return open_despite_dry_run(name, mode);
}

bool FileStream::open_despite_dry_run(const std::string& path, const char* mode)
{
    close();
    int flags = 0;
    std::string stream_mode;
    if (!flags_for_mode(mode, flags, stream_mode)) {
        return false;
    }
    int fd = open_without_blocking(path, flags);
    if (fd < 0) {
        return false;
    }
    // From here on the stream owns the descriptor and fclose closes it; only when fdopen fails
    // must it be closed by hand.
    file_ = fdopen(fd, stream_mode.c_str());
    if (file_ == nullptr) {
        ::close(fd);
    }
    return file_ != nullptr;
}

bool FileStream::close()
{
    if (file_ == nullptr) {
        return true;
    }
    bool ok = std::fclose(file_) == 0;
    // fclose ends the stream even when it fails, so the pointer must not be used again.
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
    while (line.size() < max_chars) {
        // Kept as an int so that a byte 0xFF stays distinct from EOF.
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
                // The byte may start a line end itself: in CR CR LF the first CR is stored as a
                // character, and the second is read again and joined with its LF.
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

bool FileStream::seek(int64_t offset, int whence)
{
    return file_ != nullptr && fseeko(file_, static_cast<off_t>(offset), whence) == 0;
}

int64_t FileStream::tell()
{
    return file_ == nullptr ? -1 : static_cast<int64_t>(ftello(file_));
}

int64_t FileStream::size()
{
    struct stat info;
    if (file_ == nullptr || fstat(fileno(file_), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

bool FileStream::at_end() const { return file_ == nullptr || std::feof(file_) != 0; }

bool FileStream::flush() { return file_ != nullptr && std::fflush(file_) == 0; }

// The flush comes first because fsync covers only what has left the stdio buffer; it also stops a
// closed stream before fileno.
bool FileStream::sync() { return flush() && fsync(fileno(file_)) == 0; }

}  // namespace platform
