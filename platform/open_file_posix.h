// Opening a name as a file without ever waiting for it (POSIX).
//
// On POSIX a directory opens for reading like a file, and opening a named pipe waits
// until the other end comes (forever, in a collection nobody writes to). Neither is ever
// an image, an archive, a list or a configuration, so every stream the program opens by
// name goes through here, and what cannot be read as a file fails exactly as a missing
// file does: each caller then gives its own message for a file that does not open. A
// symbolic link is followed; what it points to decides.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Opens `path` with the open(2) access and creation `flags` (O_RDONLY, O_WRONLY | O_CREAT
// | O_TRUNC and the like; O_CLOEXEC and O_NOCTTY are added). The name is opened without
// blocking, its kind is checked on the open descriptor (so nothing can be swapped in
// between), and blocking reads and writes are restored.
//  - A descriptor that reads takes only a regular file.
//  - A write-only one takes whatever opens without waiting: a regular file, a device such
//    as /dev/null, a pipe only while something reads at its other end; never a directory.
// Answers the descriptor, or -1 (errno EISDIR for a directory, ENXIO for any other kind
// refused). A file created by the call is mode 0666 less the umask, as fopen makes it.
int open_without_blocking(const std::string& path, int flags);

// open_regular_file_to_read (open_file.h) opens `path` as open_without_blocking(path,
// O_RDONLY) does, and sets `size` from the same fstat that checks its kind; two system
// calls where that one makes four. The descriptor keeps O_NONBLOCK, which has no effect on
// reads of a regular file (a reader that meets EAGAIN all the same clears it with
// clear_nonblocking and reads again).

// Clears O_NONBLOCK on `fd`; answers false when that fails.
bool clear_nonblocking(int fd);

}  // namespace platform
