// Rewriting a file whole or not at all.
//
// The database and the Have list are what later runs know of the user's collection. A
// stream opened with "w" empties such a file at once, so a write that then fails (a full
// disk, a quota, an I/O error) leaves nothing of the earlier state. A ReplacingFile writes
// the new contents to a new file beside the target instead, and puts it in the target's
// place (replace_file, file_system.h) only once every write and the close have worked. On any failure the new file is removed and the target is exactly
// as it was.
//
// The new file is "<target>.zarn-new-<n>" in the target's folder (a target name longer
// than 200 bytes is cut to that length first), with the first n from 0 up (at most 100
// tries) whose name is free: it is created exclusively, so nothing that
// already has such a name is ever opened, emptied or replaced (a file left by a run that
// was killed while writing, or a user's own file). No list of image extensions matches
// such a name, and the file exists only while the end of a run writes it, after the walks.
//
// Where a replacement is impossible or pointless, the target is written where it is, as a
// FileStream opened with the same mode writes it:
//  - it is no regular file (a device, a pipe that something reads, a dangling link);
//  - it is a file that may be written, in a folder that takes no new names (a read-only
//    folder holding a writable file, which a plain stream rewrites all the same), or in
//    which all 100 names are taken.
// A target that opening for writing refuses (a directory, a file without write access, a
// read-only file system, a pipe nobody reads) fails to open here too, with nothing made, so
// a caller's fall-back place is tried exactly where it was tried for a plain stream.
// A symbolic link to a file (POSIX) stays a link: the file it leads to is replaced. The new
// file keeps the permission bits, owner and group (POSIX) or the hidden, system and archive
// attributes (Windows) of the file it replaces, where the process may set them.
//
// In a dry run (dry_run.h) the writes go to the null device, as every stream's writes do
// there, and nothing is made or replaced.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_stream.h"

namespace platform {

class ReplacingFile {
public:
    ReplacingFile() = default;
    // A new file that was not committed is removed; the target stays as it was.
    ~ReplacingFile();
    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&& other) noexcept;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Opens the new contents of `target` with the C stream mode "w" (text, with the
    // platform's line ends) or "wb". Answers false, having made nothing, where a FileStream
    // opened on `target` with `mode` would fail (see above). An open file is abandoned
    // first.
    bool open(const std::string& target, const char* mode);
    bool is_open() const { return stream_.is_open(); }

    // Writes as FileStream does; a failure is also remembered for commit.
    bool write(const void* buffer, size_t count);
    bool write_text(const std::string& text) { return write(text.data(), text.size()); }
    // Forces what was written to the device (the move journal needs it there before a
    // copy starts; the state files do without: see commit). A failure is remembered.
    bool sync();

    // Closes the new file, then puts it in the target's place. Answers true when every
    // write, the close and the replacement worked; otherwise the new file
    // is removed, the target is as it was, and the answer is false. A file written in
    // place answers whether every write and its close worked. Not open: false.
    bool commit();
    // Closes and removes the new file; the target stays as it was (a file written in place
    // is just closed).
    void abandon();

private:
    FileStream stream_;
    std::string replaced_;  // the file the new one replaces; empty when written in place
    std::string fresh_;     // the new file's name; empty when written in place
    bool failed_ = false;   // a write did not take all its bytes
};

}  // namespace platform
