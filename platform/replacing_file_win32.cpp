// ReplacingFile's Windows calls: the look at the target, what the new file keeps of the
// old one, and the replacement by MoveFileExA.
//
// MoveFileExA with MOVEFILE_REPLACE_EXISTING puts the new file in the old one's place in
// one step, whether or not the old one is there; ReplaceFileA would keep more of the old
// file (its ACL, its creation time) but fails where there is no old file yet, so the few
// settings that matter to a user are carried over by hand instead.
#include "platform/native_file_system.h"

#include <windows.h>

namespace platform {

namespace {

constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

native::RewriteTarget native::look_at_rewrite_target(const std::string& target, std::string& file_path)
{
    file_path = target;
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? RewriteTarget::MISSING : RewriteTarget::REFUSED;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return RewriteTarget::REFUSED;  // CreateFileA refuses to write either
    }
    // Opened for writing as a stream opens it, without emptying it.
    HANDLE handle = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return RewriteTarget::REFUSED;
    }
    bool on_disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    return on_disk ? RewriteTarget::FILE : RewriteTarget::IN_PLACE;
}

void native::keep_file_settings(const std::string& old, const std::string& fresh)
{
    DWORD attributes = GetFileAttributesA(old.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & KEPT_ATTRIBUTES) != 0) {
        SetFileAttributesA(fresh.c_str(), attributes & KEPT_ATTRIBUTES);
    }
}

bool native::replace_file(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty()) {
        return false;
    }
    DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace platform
