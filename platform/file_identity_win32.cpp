#include "platform/file_identity.h"

#include <vector>
#include <windows.h>

#include "common/text.h"

namespace platform {

namespace {

// The volume and file index of what `path` opens, when it is a file on a disk (or, with
// `folder`, a folder). False for anything else or what cannot be opened.
bool identity_of(const std::string& path, bool folder, uint64_t& device, uint64_t& index)
{
    // No access asked for: only the identity is read, and a file open elsewhere still opens.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
                 ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
    CloseHandle(handle);
    device = info.dwVolumeSerialNumber;
    index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return known;
}

// The full path of `path` as Windows resolves it: "sub\..\x", ".\x" and trailing dots and
// blanks of a name (which Windows drops) come out as the file that is opened.
std::string full_path(const std::string& path)
{
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) {
            return "";
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

}  // namespace

FileIdentity file_identity(const std::string& path)
{
    FileIdentity identity;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            identity_of(path, false, identity.device, identity.index)) {
            identity.kind = FileIdentity::Kind::FILE;
        }
        return identity;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
        return identity;
    }
    std::string full = full_path(path);
    size_t separator = full.find_last_of("\\/");
    if (separator == std::string::npos || separator + 1 >= full.size() ||
        !identity_of(full.substr(0, separator + 1), true, identity.device, identity.index)) {
        return identity;
    }
    identity.kind = FileIdentity::Kind::ABSENT;
    identity.name = lowercase_copy(full.substr(separator + 1));
    return identity;
}

}  // namespace platform
