// Windows implementation of the file-system layer: listings, entry descriptions, the
// current directory and the way back to a saved one, the program's own path and directory
// creation, over the ANSI ("A") calls. The program's manifest sets the UTF-8 code page, so these calls take and give
// UTF-8 names. Moves live in move_file_win32.cpp, the text work on paths in
// path_pieces.cpp.
#include "platform/file_system.h"

#include <vector>
#include <windows.h>

#include "platform/dir_listing.h"
#include "platform/native_file_system.h"
#include "platform/path_pieces.h"

namespace platform {

std::string fallback_root_directory() { return "C:\\"; }

std::string offload_directory() { return "h:\\temp\\"; }

namespace {

// The attributes of a listed or looked-up name as the walk needs them. A directory that
// is a reparse point (a junction or a symbolic link) is reported hidden, so that a walk
// never follows it (it may lead back up the tree), as the POSIX layer does with a linked
// directory.
void describe(DWORD attributes, DWORD size_low, DirEntry& entry)
{
    entry.is_directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.is_hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.size_low = entry.is_directory ? 0 : size_low;
    if (entry.is_directory && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.is_hidden = true;
    }
}

void add_found(const WIN32_FIND_DATAA& found, DirListing& listing)
{
    DirEntry entry;
    describe(found.dwFileAttributes, found.nFileSizeLow, entry);
    append_entry(listing, found.cFileName, entry);
}

}  // namespace

// The listing is read whole when it is opened, in the order FindNextFileA gives, so that
// a file renamed while a walk is under way (and so listed again under its new name) is
// never met twice.
DirListingHandle native::open_listing(const std::string& dir)
{
    std::string pattern = dir.empty() ? std::string("*") : join_path(dir, "*");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    DirListingHandle listing(new DirListing);
    if (search == INVALID_HANDLE_VALUE) {
        // The root of an empty drive lists nothing at all, not even "." and "..".
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::move(listing) : nullptr;
    }
    bool failed = false;
    for (;;) {
        add_found(found, *listing);
        if (!FindNextFileA(search, &found)) {
            failed = GetLastError() != ERROR_NO_MORE_FILES;
            break;
        }
    }
    FindClose(search);
    if (failed) {
        return nullptr;  // never half a listing
    }
    return listing;
}

// FindNextFileA describes every entry as it lists it: nothing is left for later.
DirListingHandle native::open_walk_listing() { return open_listing("."); }

bool native::stat_entry(const std::string& path, DirEntry& entry)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return false;
    }
    describe(data.dwFileAttributes, data.nFileSizeLow, entry);
    entry.name = last_level(path);
    return true;
}

// Asked in UTF-16 and turned into the code page the A-calls take (UTF-8 by the manifest):
// GetCurrentDirectoryA fails once the path passes MAX_PATH (ERROR_FILENAME_EXCED_RANGE),
// even where the system lets a long-path-aware program go there, and the walk would then
// lose its way back out of a deep folder.
bool get_current_directory(std::string& dir)
{
    std::vector<wchar_t> wide(MAX_PATH + 1);
    DWORD length = 0;
    for (;;) {
        length = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
        if (length == 0) {
            return false;
        }
        if (length < wide.size()) {
            break;
        }
        wide.resize(length + 1);  // the answer was the size it needs
    }
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return false;
    }
    dir.assign(static_cast<size_t>(bytes), '\0');
    return WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), dir.data(), bytes, nullptr, nullptr)
           == bytes;
}

bool set_current_directory(const std::string& dir)
{
    return !dir.empty() && SetCurrentDirectoryA(dir.c_str()) != 0;
}

// Windows keeps no handle of a directory to go back by: the path is what is remembered.
struct SavedDirectory {
    std::string path;
};

void SavedDirectoryCloser::operator()(SavedDirectory* saved) const { delete saved; }

SavedDirectoryHandle remember_current_directory()
{
    SavedDirectoryHandle saved(new SavedDirectory);
    if (!get_current_directory(saved->path)) {
        return nullptr;
    }
    return saved;
}

bool return_to_directory(const SavedDirectory& saved) { return set_current_directory(saved.path); }

bool get_program_path(std::string& path)
{
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return false;
        }
        if (length < buffer.size()) {
            path.assign(buffer.data(), length);
            return true;
        }
        buffer.resize(buffer.size() * 2);  // cut short: ask again
    }
}

bool native::create_directory(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (CreateDirectoryA(path.c_str(), nullptr)) {
        return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return false;
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool native::remove_file(const std::string& path) { return !path.empty() && DeleteFileA(path.c_str()) != 0; }

// Windows keeps no per-directory write bit that a look could read without changing
// anything: a directory that is there may change, unless its volume is read-only.
MoveResult native::may_change_entries_in(const std::string& dir)
{
    std::string where = dir.empty() ? std::string(".") : dir;
    DWORD attributes = GetFileAttributesA(where.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return GetLastError() == ERROR_ACCESS_DENIED ? MoveResult::DENIED : MoveResult::OTHER;
    }
    std::vector<char> volume(MAX_PATH + 1);
    DWORD flags = 0;
    if (GetVolumePathNameA(where.c_str(), volume.data(), static_cast<DWORD>(volume.size()))
        && GetVolumeInformationA(volume.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)
        && (flags & FILE_READ_ONLY_VOLUME) != 0) {
        return MoveResult::DENIED;
    }
    return MoveResult::MOVED;
}

// Windows hides by the attribute only.
bool native::hidden_by_name(const std::string&) { return false; }

const char* native::null_device() { return "NUL"; }

}  // namespace platform
