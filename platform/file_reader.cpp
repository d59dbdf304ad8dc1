// The parts of FileReader that every platform shares; the descriptor's opening and
// closing and the positioned read are each platform's own (file_reader_posix.cpp,
// file_reader_win32.cpp).
#include "platform/file_reader.h"

#include "platform/dry_run.h"
#include "platform/file_reader_counts.h"
#include "platform/open_file.h"

namespace platform {

#ifdef ZARN_TEST_SEAMS
namespace {

uint64_t opens_made = 0;
uint64_t reads_made = 0;

}  // namespace

uint64_t file_reader_opens() { return opens_made; }
uint64_t file_reader_reads() { return reads_made; }
void count_file_read() { ++reads_made; }
#endif

FileReader::~FileReader() { close(); }

FileReader::FileReader(FileReader&& other) noexcept : fd_(other.fd_), size_(other.size_), position_(other.position_)
{
    other.fd_ = -1;
}

FileReader& FileReader::operator=(FileReader&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        size_ = other.size_;
        position_ = other.position_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileReader::open(const std::string& path)
{
    close();
    std::string name;
    // A dry run reads the bytes that the planned state holds under that name.
    if (!name_to_open(path, "rb", name)) {
        return false;
    }
#ifdef ZARN_TEST_SEAMS
    ++opens_made;
#endif
    fd_ = open_regular_file_to_read(name, size_);
    if (fd_ < 0) {
        size_ = 0;
        return false;
    }
    return true;
}

void FileReader::close()
{
    if (fd_ >= 0) {
        close_descriptor(fd_);
    }
    fd_ = -1;
    size_ = 0;
    position_ = 0;
}

size_t FileReader::read(void* buffer, size_t count)
{
    size_t got = read_at(buffer, count, position_);
    position_ += static_cast<int64_t>(got);
    return got;
}

bool FileReader::seek(int64_t offset)
{
    if (fd_ < 0 || offset < 0) {
        return false;
    }
    position_ = offset;
    return true;
}

}  // namespace platform
