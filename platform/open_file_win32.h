// Opening a name on Windows for the C run-time (FileStream, GzStream).
#pragma once

#include <string>

#include "platform/stream_mode.h"

namespace platform {

// Opens `path` with CreateFileA for `mode` and answers a C run-time descriptor over it,
// or -1. A stream that reads takes only a file on a disk (GetFileType FILE_TYPE_DISK), so
// a device or pipe that a collection name reaches ("NUL", "CON") is refused before a byte
// moves; one that only writes takes whatever opens (the null device of a dry run too).
// A directory never opens. A text stream that writes translates LF to CR LF; text is
// read as bytes (FileStream::read_line takes CR LF and LF alike). The handle shares reading,
// writing and deleting, so the file may be renamed or moved while it is open.
int open_file_descriptor(const std::string& path, const StreamMode& mode);

// `path` in UTF-16, converted from the code page the A-calls take (UTF-8 by the manifest)
// as they would convert it; empty when it does not convert (or is empty). For the W-calls
// that stand in for A-calls which refuse paths past MAX_PATH under wine even where long
// paths are enabled (CreateFileA, GetFileAttributesA, MoveFileExA).
std::wstring wide_path(const std::string& path);

}  // namespace platform
