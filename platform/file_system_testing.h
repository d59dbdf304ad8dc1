// Test hooks of the move code: make the move roads that a given file system would take
// observable and reachable on any file system, make a cross-device copy fail part-way,
// and let a file appear at the last moment before a move. They exist in test builds only
// (the shipped program carries none of them); every hook is off by default.
// Hooks are plain process-wide settings (the program is single-threaded); a forked child
// inherits them.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

// Which road put the file at its new name in the last move_file call.
enum class MoveRoad {
    NONE,               // the move failed (or none has been made)
    SAME_PATH,          // `from` and `to` name the same directory entry: nothing done
    NOREPLACE_RENAME,   // renameat2 with RENAME_NOREPLACE; MoveFileExA on Windows
    LINK_THEN_UNLINK,   // link to the new name, unlink the old one
    PLACEHOLDER,        // exclusive placeholder, then rename onto it
    CROSS_DEVICE_COPY,  // copy into an exclusively created file, sync, remove the source
                        // (another volume on Windows)
};

// The road of the last successful step of the last move_file call (NONE after a failure).
MoveRoad last_move_road();
// True when the last move_file call first moved the file to a temporary name (the
// same-file road), whatever its outcome.
bool last_move_used_temporary_name();

// POSIX: pretend renameat2 refused RENAME_NOREPLACE (EINVAL), as on file systems without
// it. No effect on Windows.
void pretend_rename_flag_refused(bool on);
// POSIX: pretend link answered EPERM, as on file systems without hard links. No effect on
// Windows.
void pretend_no_hard_links(bool on);
// Windows: pretend MoveFileExA answered ERROR_NOT_SAME_DEVICE, so that the copy across
// volumes is taken (wine's own MoveFileA moves across its drives by itself). No effect
// on POSIX.
void pretend_other_volume(bool on);
// Make the cross-device copy fail (as with EIO) once `bytes` bytes have been written to
// the new file; a negative value switches this off.
void set_copy_failure_after(int64_t bytes);
// Creates the file `path` with `bytes` once, in the next move_file call, after that call's
// own look-ups and right before it takes its first road: as if another program had made
// the file at that moment. An empty path switches this off.
void create_before_next_move(const std::string& path, const std::string& bytes);
// Switches every hook off.
void reset_move_hooks();

}  // namespace platform::testing
