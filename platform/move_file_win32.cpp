// Windows moves that never replace an existing file.
//
// MoveFileExA without flags refuses an existing target (the no-replace rename of this
// platform) and fails across volumes; those moves are copied here. MoveFileA would copy
// across volumes by itself (it is MoveFileExA with MOVEFILE_COPY_ALLOWED) and, when it then
// cannot delete the source (a read-only or open file), leave its copy behind: a second
// copy at every retry. The copy below flushes before the source goes, writes the move
// down in the journal (move_journal.h) and never leaves two copies.
#include "platform/file_system.h"

#include "common/text.h"

#include <vector>
#include <windows.h>

#include "platform/move_aside.h"
#include "platform/move_hooks.h"
#include "platform/move_journal.h"
#include "platform/page_block.h"
#include "platform/native_file_system.h"
#include "platform/path_pieces.h"

namespace platform {

namespace {

MoveResult classify(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return MoveResult::EXISTS;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return MoveResult::DENIED;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return MoveResult::IN_USE;
    default:
        return MoveResult::OTHER;
    }
}

bool name_exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The absolute form of `path`, or "" when Windows cannot form one.
std::string full_path_of(const std::string& path)
{
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) {
            return std::string();
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(length + 1);
    }
}

bool write_all(HANDLE out, const uint8_t* data, DWORD count)
{
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(out, data, count, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        count -= written;
    }
    return true;
}

// Copies everything from `in` to `out`, continuing `crc` over the bytes. Answers 0 or the
// error of the failure.
DWORD copy_contents(HANDLE in, HANDLE out, uint32_t& crc)
{
    PageAlignedBytes buffer(1 << 16);
    int64_t copied = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return GetLastError();
        }
        if (got == 0) {
            return 0;
        }
        DWORD count = got;
        bool inject = false;
        int64_t failure_after = move_hooks::copy_failure_after();
        if (failure_after >= 0 && copied + count > failure_after) {
            count = static_cast<DWORD>(failure_after - copied);
            inject = true;
        }
        if (copied > 0) {
            move_hooks::stop_point("copy-partial");
        }
        if (!write_all(out, buffer.data(), count)) {
            return GetLastError();
        }
        if (inject) {
            return ERROR_WRITE_FAULT;
        }
        crc = continue_crc(crc, buffer.data(), count);
        copied += count;
    }
}

// The size and CRC-32 of the whole of `in`, which is then read again from its start.
DWORD measure_source(HANDLE in, uint64_t& size, uint32_t& crc)
{
    PageAlignedBytes buffer(1 << 16);
    size = 0;
    crc = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return GetLastError();
        }
        if (got == 0) {
            return SetFilePointer(in, 0, nullptr, FILE_BEGIN) == 0 ? 0 : GetLastError();
        }
        crc = continue_crc(crc, buffer.data(), got);
        size += got;
    }
}

// Removes the source once its copy is safe. A read-only source loses that attribute
// first (the copy carries it on); when the source still cannot go, it gets it back.
DWORD remove_source(const std::string& from, DWORD source_attributes)
{
    bool read_only = (source_attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (read_only && !SetFileAttributesA(from.c_str(), source_attributes & ~FILE_ATTRIBUTE_READONLY)) {
        return GetLastError();
    }
    if (DeleteFileA(from.c_str())) {
        return 0;
    }
    DWORD error = GetLastError();
    if (read_only) {
        SetFileAttributesA(from.c_str(), source_attributes);
    }
    return error;
}

// Another volume. The new file is created exclusively (CREATE_NEW), so an existing one
// is never touched; the source goes only once the copy is flushed to the device. On any
// failure the partial copy is removed and the source stays. The move is written down in
// the journal before the copy starts, so that a run killed half-way is finished by the
// next one.
MoveResult copy_across_volumes(const std::string& from, const std::string& to, DWORD source_attributes)
{
    if ((source_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return name_exists(to) ? MoveResult::EXISTS : MoveResult::OTHER;
    }
    // Shared for reading only, as the move will remove the file: a program that holds it
    // open for writing or deleting is told apart here, before anything is made.
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        return classify(GetLastError());
    }
    if (name_exists(to)) {
        CloseHandle(in);
        return MoveResult::EXISTS;
    }
    uint32_t recorded_crc = 0;
    bool journaled = false;
    if (!move_journal_path().empty()) {
        uint64_t size = 0;
        DWORD error = measure_source(in, size, recorded_crc);
        if (error != 0) {
            CloseHandle(in);
            return classify(error);
        }
        journaled = note_copy_starting(from, to, size, recorded_crc);
        move_hooks::stop_point("journal-written");
    }
    auto give_up = [&](DWORD error) {
        if (journaled) {
            note_copy_over();
        }
        return classify(error);
    };
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(in);
        return give_up(error);
    }
    uint32_t copied_crc = 0;
    DWORD error = copy_contents(in, out, copied_crc);
    if (error == 0 && journaled && copied_crc != recorded_crc) {
        error = ERROR_INVALID_DATA;  // the source changed under the copy
    }
    if (error == 0 && !FlushFileBuffers(out)) {
        error = GetLastError();
    }
    if (error == 0) {
        // Keep the times a rename would have kept; a volume that cannot store them still
        // has the contents.
        FILETIME created, accessed, written;
        if (GetFileTime(in, &created, &accessed, &written)) {
            SetFileTime(out, &created, &accessed, &written);
        }
    }
    CloseHandle(in);
    if (!CloseHandle(out) && error == 0) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileA(to.c_str());
        return give_up(error);
    }
    move_hooks::stop_point("copy-done");
    error = remove_source(from, source_attributes);
    if (error != 0) {
        // Both copies exist now (an open source): keep the original only.
        DeleteFileA(to.c_str());
        return give_up(error);
    }
    move_hooks::stop_point("source-removed");
    if (journaled) {
        note_copy_over();
    }
    // The attributes last: a read-only copy could not have been removed above.
    SetFileAttributesA(to.c_str(), source_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                                        | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    return move_hooks::moved_by(testing::MoveRoad::CROSS_DEVICE_COPY);
}

// MoveFileExA, or the copy when the target lies on another volume.
MoveResult move_without_replacing(const std::string& from, const std::string& to, DWORD source_attributes)
{
    move_hooks::make_appearing_file();
    DWORD error = ERROR_NOT_SAME_DEVICE;
    if (!move_hooks::other_volume()) {
        // No flags: no copy across volumes, no replacing.
        if (MoveFileExA(from.c_str(), to.c_str(), 0)) {
            return move_hooks::moved_by(testing::MoveRoad::NOREPLACE_RENAME);
        }
        error = GetLastError();
    }
    if (error == ERROR_NOT_SAME_DEVICE) {
        return copy_across_volumes(from, to, source_attributes);
    }
    return classify(error);
}

}  // namespace

MoveResult native::move_file(const std::string& from, const std::string& to)
{
    move_hooks::start_move();
    if (from.empty() || to.empty()) {
        return MoveResult::OTHER;
    }
    DWORD source_attributes = GetFileAttributesA(from.c_str());
    if (source_attributes == INVALID_FILE_ATTRIBUTES) {
        return classify(GetLastError());
    }
    // Both paths in full, so that "a.rom" and ".\a.rom" are one name, and "a.rom" and
    // ".\A.ROM" one name in another spelling.
    std::string full_from = full_path_of(from);
    std::string full_to = full_path_of(to);
    if (from == to || (!full_from.empty() && full_from == full_to)) {
        return move_hooks::moved_by(testing::MoveRoad::SAME_PATH);
    }
    // A case-only change names the same file on a case-folding volume, where MoveFileExA may
    // answer success without changing the spelling (wine does): the file goes aside first.
    if (!full_from.empty() && equal_ignoring_ascii_case(full_from, full_to)) {
        auto move = [&](const std::string& a, const std::string& b) {
            return move_without_replacing(a, b, source_attributes);
        };
        auto target_state = [](const std::string& target) {
            return name_exists(target) ? MoveResult::EXISTS : MoveResult::MOVED;
        };
        return move_through_temporary_name(from, to, GetCurrentProcessId(), move, target_state);
    }
    return move_without_replacing(from, to, source_attributes);
}

}  // namespace platform
