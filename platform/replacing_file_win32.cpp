// ReplacingFile's Windows calls: the look at the target, what the new file keeps of the
// old one, and the replacement by MoveFileExW. The W-calls take the names as the A-calls
// would (wide_path), and paths past MAX_PATH too (a database beside a program whose
// folder lies deep, under a long DAT name).
//
// MoveFileExW with MOVEFILE_REPLACE_EXISTING puts the new file in the old one's place in
// one step, whether or not the old one is there; ReplaceFileA would keep more of the old
// file (its ACL, its creation time) but fails where there is no old file yet, so the few
// settings that matter to a user are carried over by hand instead.
#include "platform/native_file_system.h"

#include <windows.h>

#include "platform/open_file_win32.h"

namespace platform {

namespace {

constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

native::RewriteTarget native::look_at_rewrite_target(const std::string& target, std::string& file_path)
{
    file_path = target;
    std::wstring wide = wide_path(target);
    DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? RewriteTarget::MISSING : RewriteTarget::REFUSED;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return RewriteTarget::REFUSED;  // CreateFileW refuses to write either
    }
    // Opened for writing as a stream opens it, without emptying it.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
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
    std::wstring old_wide = wide_path(old);
    DWORD attributes = old_wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(old_wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & KEPT_ATTRIBUTES) != 0) {
        SetFileAttributesW(wide_path(fresh).c_str(), attributes & KEPT_ATTRIBUTES);
    }
}

bool native::replace_file(const std::string& from, const std::string& to)
{
    std::wstring from_wide = wide_path(from);
    std::wstring to_wide = wide_path(to);
    if (from_wide.empty() || to_wide.empty()) {
        return false;
    }
    DWORD attributes = GetFileAttributesW(to_wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return MoveFileExW(from_wide.c_str(), to_wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace platform
