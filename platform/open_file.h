// Opening a name as a descriptor of the C run-time, for readers that work on one (gzip
// files through zlib). Each platform's open_file_*.cpp holds it: only what can be read
// as a file opens (never a directory, a device or a pipe), and everything else fails as
// a missing file does.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Answers a descriptor open for reading `path`, or -1.
int open_for_reading(const std::string& path);
// As open_for_reading, and sets `size` to the file's size in bytes.
int open_regular_file_to_read(const std::string& path, int64_t& size);
// Closes a descriptor of open_for_reading that was not handed on.
void close_descriptor(int fd);

}  // namespace platform
