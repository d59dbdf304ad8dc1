// The C stream modes the program opens files with ("r", "rb", "w", "wb", "a", "ab",
// "wbx", with or without "+"), taken apart for a platform that opens files through its own
// calls and attaches a C stream afterwards.
#pragma once

namespace platform {

struct StreamMode {
    bool valid = false;      // the first letter was r, w or a
    bool read = false;       // the stream may read
    bool write = false;      // the stream may write
    bool create = false;     // a missing file is created ("w", "a")
    bool truncate = false;   // an existing file is emptied ("w")
    bool append = false;     // every write goes to the end ("a")
    bool exclusive = false;  // "x" ("w" or "a"): an existing file is a failure, never touched
    bool binary = false;     // "b": bytes untouched; otherwise a text stream
};

StreamMode parse_stream_mode(const char* mode);

}  // namespace platform
