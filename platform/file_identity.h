// Whether two paths name one file, by the file's identity rather than by the paths' spelling:
// "out.txt", "./out.txt", "sub/../out.txt", a hard or symbolic link to it and, where the file
// system folds letter case, "OUT.TXT" all name the same file.
//
// A file that exists is known by its device and inode (POSIX) or its volume serial number
// and file index (Windows, GetFileInformationByHandle). A file that does not exist yet is
// known by the identity of the folder it would be made in and the name it would get there:
// on Windows that name has its ASCII letters folded (the usual file systems fold them), on
// POSIX it is compared as it is (a case-folding folder on POSIX is caught only once the file
// exists). A path whose folder does not exist, and anything that is not a regular file (a
// folder, a device such as /dev/null or NUL, a pipe), names no file here: it is never the
// same file as another path, since writing to it costs no file.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct FileIdentity {
    enum class Kind {
        FILE,    // an existing regular file: `device` and `index` are its own
        ABSENT,  // no file yet: `device` and `index` are those of its folder, `name` its name
        OTHER,   // no file, nor a place for one, or something that is not a regular file
    };
    Kind kind = Kind::OTHER;
    uint64_t device = 0;
    uint64_t index = 0;
    std::string name;
};

// The identity of the file `path` (relative to the current directory) names. A symbolic
// link is followed, also a dangling one (POSIX: the file it would make, up to 8 links).
FileIdentity file_identity(const std::string& path);

// Whether `a` and `b` are one file (both FILE or both ABSENT, with equal fields).
bool same_file(const FileIdentity& a, const FileIdentity& b);

}  // namespace platform
