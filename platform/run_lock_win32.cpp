// Run locks by a file that only holders may open (run_lock.h).
#include "platform/run_lock.h"

#include <cctype>
#include <vector>
#include <windows.h>

namespace platform {

namespace {

struct HeldLock {
    HANDLE handle;
    std::string path;  // full path, lower-case: Windows folds letter case
    LockKind kind;
};

std::vector<HeldLock> held;

std::string lock_path(const std::string& dir)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    path += ".zarn-run-lock";
    char full[MAX_PATH * 4];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

std::string folded(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

LockResult lock_folder_for_run(const std::string& dir, LockKind kind, std::string& holder)
{
    holder.clear();
    std::string path = lock_path(dir);
    for (const HeldLock& lock : held) {
        if (lock.path == folded(path) && (lock.kind == LockKind::EXCLUSIVE || kind == LockKind::SHARED)) {
            return LockResult::HELD;
        }
    }
    // Shared holders admit each other (read and delete shared); an exclusive holder asks
    // for write access, which no shared holder admits, and admits nobody itself. Delete
    // sharing lets every holder's handle carry FILE_FLAG_DELETE_ON_CLOSE.
    DWORD access = DELETE | (kind == LockKind::EXCLUSIVE ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ);
    DWORD share = FILE_SHARE_DELETE | (kind == LockKind::EXCLUSIVE ? 0 : FILE_SHARE_READ);
    HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? LockResult::BUSY
                                                                                  : LockResult::UNAVAILABLE;
    }
    held.push_back(HeldLock{handle, folded(path), kind});
    return LockResult::HELD;
}

void release_run_locks()
{
    for (const HeldLock& lock : held) {
        CloseHandle(lock.handle);
    }
    held.clear();
}

}  // namespace platform
