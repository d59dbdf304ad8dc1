// POSIX moves that never replace an existing file.
//
// A plain rename() replaces its target without a word, and on a case-folding file system
// (FAT, or a Windows drive mounted under Linux) "X.ROM" may be the target of a move to
// "x.rom" although the names differ: a plain rename there silently destroys a different
// file. So every road below either lets the kernel refuse an existing target or renames
// only onto a placeholder this code has just created exclusively.
#include "platform/file_system.h"

#include "common/text.h"
#include "platform/move_aside.h"
#include "platform/move_hooks.h"
#include "platform/move_journal.h"
#include "platform/page_block.h"
#include "platform/native_file_system.h"
#include "platform/own_changes.h"
#include "platform/path_pieces.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

MoveResult classify(int error)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return MoveResult::EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
        return MoveResult::DENIED;
    default:
        return MoveResult::OTHER;
    }
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when both paths name the same directory entry ("a" and "./a"): the same last level
// in the same folder.
bool same_entry(const std::string& from, const std::string& to)
{
    if (from == to) {
        return true;
    }
    if (name_of(from) != name_of(to)) {
        return false;
    }
    std::string from_folder = folder_of(from);
    std::string to_folder = folder_of(to);
    if (from_folder == to_folder) {
        return true;
    }
    struct stat a {}, b {};
    return stat(from_folder.empty() ? "." : from_folder.c_str(), &a) == 0
        && stat(to_folder.empty() ? "." : to_folder.c_str(), &b) == 0 && same_file(a, b);
}

// Link-road errors that mean "this file system has no hard links" rather than a refusal
// of this one link; the placeholder road comes next for them.
bool means_no_hard_links(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EMLINK;
}

bool write_all(int fd, const uint8_t* data, size_t count)
{
    while (count > 0) {
        ssize_t written = write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Reads the next piece of `in` into `buffer`: its size (0 at the end), or -1 with errno.
ssize_t read_piece(int in, PageAlignedBytes& buffer)
{
    for (;;) {
        ssize_t got = read(in, buffer.data(), buffer.size());
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// Copies everything from `in` to `out`, continuing `crc` over the bytes. Answers 0 or
// the errno of the failure.
int copy_contents(int in, int out, uint32_t& crc)
{
    PageAlignedBytes buffer(1 << 16);
    int64_t copied = 0;
    for (;;) {
        ssize_t got = read_piece(in, buffer);
        if (got <= 0) {
            return got == 0 ? 0 : errno;
        }
        size_t count = static_cast<size_t>(got);
        bool inject = false;
        int64_t failure_after = move_hooks::copy_failure_after();
        if (failure_after >= 0 && copied + static_cast<int64_t>(count) > failure_after) {
            count = static_cast<size_t>(failure_after - copied);
            inject = true;
        }
        if (copied > 0) {
            move_hooks::stop_point("copy-partial");
        }
        if (!write_all(out, buffer.data(), count)) {
            return errno;
        }
        if (inject) {
            return EIO;
        }
        crc = continue_crc(crc, buffer.data(), count);
        copied += static_cast<int64_t>(count);
    }
}

// The CRC-32 of the whole of `in`, which is then read again from its start. Answers 0 or
// the errno of the failure.
int measure_source(int in, uint32_t& crc)
{
    PageAlignedBytes buffer(1 << 16);
    crc = 0;
    for (;;) {
        ssize_t got = read_piece(in, buffer);
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return lseek(in, 0, SEEK_SET) == 0 ? 0 : errno;
        }
        crc = continue_crc(crc, buffer.data(), static_cast<size_t>(got));
    }
}

// Makes a new directory entry durable; some file systems cannot sync a directory, which
// costs only durability, not correctness.
void sync_folder(const std::string& path)
{
    std::string folder = folder_of(path);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Road 4: another file system. The new file is created exclusively, so an existing one
// is never touched; the source goes only once the copy is safely on the device. The move
// is written down in the journal first (move_journal.h), so that a run killed half-way is
// finished by the next one instead of leaving the image twice.
MoveResult copy_across_devices(const std::string& from, const std::string& to,
                               const struct stat& source)
{
    if (!S_ISREG(source.st_mode)) {
        // Directories, links and devices are not copied; a taken target still says so.
        struct stat target {};
        return lstat(to.c_str(), &target) == 0 ? MoveResult::EXISTS : MoveResult::OTHER;
    }
    int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        return classify(errno);
    }
    struct stat taken {};
    if (lstat(to.c_str(), &taken) == 0) {
        // Refused before anything is written down.
        close(in);
        return MoveResult::EXISTS;
    }
    uint32_t recorded_crc = 0;
    bool journaled = false;
    if (!move_journal_path().empty()) {
        int error = measure_source(in, recorded_crc);
        if (error != 0) {
            close(in);
            return classify(error);
        }
        journaled = note_copy_starting(from, to, static_cast<uint64_t>(source.st_size), recorded_crc);
        move_hooks::stop_point("journal-written");
    }
    auto give_up = [&](int error) {
        if (journaled) {
            note_copy_over();
        }
        return classify(error);
    };
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st_mode & 0777);
    if (out < 0) {
        int error = errno;
        close(in);
        return give_up(error);
    }
    uint32_t copied_crc = 0;
    int error = copy_contents(in, out, copied_crc);
    close(in);
    if (error == 0 && journaled && copied_crc != recorded_crc) {
        error = EAGAIN;  // the source changed under the copy: the record no longer holds
    }
    if (error == 0 && fsync(out) != 0) {
        error = errno;
    }
    if (error == 0) {
        // Keep the times a rename would have kept; a file system that cannot store them
        // still has the contents.
        struct timespec times[2] = {source.st_atim, source.st_mtim};
        futimens(out, times);
    }
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(to.c_str());
        return give_up(error);
    }
    sync_folder(to);
    move_hooks::stop_point("copy-done");
    if (unlink(from.c_str()) != 0) {
        // Both copies exist now; keep the original so there is exactly one.
        error = errno;
        unlink(to.c_str());
        return give_up(error);
    }
    move_hooks::stop_point("source-removed");
    if (journaled) {
        note_copy_over();
    }
    return move_hooks::moved_by(testing::MoveRoad::CROSS_DEVICE_COPY);
}

// Removes the placeholder at `to` unless something else has taken its name meanwhile.
void remove_placeholder(const std::string& to, const struct stat& placeholder)
{
    struct stat now {};
    if (lstat(to.c_str(), &now) == 0 && same_file(now, placeholder)) {
        if (S_ISDIR(placeholder.st_mode)) {
            rmdir(to.c_str());
        } else {
            unlink(to.c_str());
        }
    }
}

// Road 3: no RENAME_NOREPLACE and no hard links. The exclusive creation is what refuses
// an existing target (also one that differs in letter case on a case-folding file
// system); the rename then replaces nothing but the empty placeholder. A directory gets
// an empty directory as its placeholder, which rename replaces the same way.
MoveResult move_onto_placeholder(const std::string& from, const std::string& to,
                                 const struct stat& source)
{
    struct stat placeholder {};
    if (S_ISDIR(source.st_mode)) {
        if (mkdir(to.c_str(), 0700) != 0 || lstat(to.c_str(), &placeholder) != 0) {
            return classify(errno);
        }
    } else {
        int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return classify(errno);
        }
        int error = fstat(fd, &placeholder) == 0 ? 0 : errno;
        close(fd);
        if (error != 0) {
            unlink(to.c_str());
            return classify(error);
        }
    }
    // Rename only onto our own placeholder: if another file has taken the name since, the
    // name is not ours to replace.
    struct stat now {};
    if (lstat(to.c_str(), &now) != 0 || !same_file(now, placeholder)) {
        return MoveResult::EXISTS;
    }
    if (rename(from.c_str(), to.c_str()) == 0) {
        return move_hooks::moved_by(testing::MoveRoad::PLACEHOLDER);
    }
    int error = errno;
    remove_placeholder(to, placeholder);
    if (error == EXDEV) {
        return copy_across_devices(from, to, source);
    }
    return classify(error);
}

// Roads 1 to 4 for a target that is not the source's own name.
MoveResult move_without_replacing(const std::string& from, const std::string& to,
                                  const struct stat& source)
{
    move_hooks::make_appearing_file();
    int error = EINVAL;
    if (!move_hooks::rename_flag_refused()) {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return move_hooks::moved_by(testing::MoveRoad::NOREPLACE_RENAME);
        }
        error = errno;
    }
    if (error == EXDEV) {
        return copy_across_devices(from, to, source);
    }
    if (error != EINVAL && error != ENOSYS) {
        return classify(error);
    }
    // Road 2 (a directory cannot be hard-linked: straight on to road 3).
    if (!S_ISDIR(source.st_mode)) {
        error = EPERM;
        if (!move_hooks::no_hard_links()) {
            error = link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        }
        if (error == 0) {
            if (unlink(from.c_str()) == 0) {
                return move_hooks::moved_by(testing::MoveRoad::LINK_THEN_UNLINK);
            }
            error = errno;
            unlink(to.c_str());  // one name again, the original one
            return classify(error);
        }
        if (error == EXDEV) {
            return copy_across_devices(from, to, source);
        }
        if (!means_no_hard_links(error)) {
            return classify(error);
        }
    }
    return move_onto_placeholder(from, to, source);
}

// `to` names the same file as `from` under another spelling, or may do so: the file goes
// aside first (move_aside.h).
MoveResult move_aside_then(const std::string& from, const std::string& to, const struct stat& source)
{
    auto move = [&](const std::string& a, const std::string& b) { return move_without_replacing(a, b, source); };
    auto target_state = [](const std::string& target) {
        struct stat taken {};
        if (lstat(target.c_str(), &taken) == 0) {
            return MoveResult::EXISTS;
        }
        return errno == ENOENT ? MoveResult::MOVED : classify(errno);
    };
    return move_through_temporary_name(from, to, static_cast<unsigned long>(getpid()), move, target_state);
}

}  // namespace

MoveResult native::move_file(const std::string& from, const std::string& to)
{
    note_own_change();
    move_hooks::start_move();
    struct stat source {};
    if (from.empty() || to.empty()) {
        return MoveResult::OTHER;
    }
    if (lstat(from.c_str(), &source) != 0) {
        return classify(errno);
    }
    if (same_entry(from, to)) {
        return move_hooks::moved_by(testing::MoveRoad::SAME_PATH);
    }
    // A case-only change goes aside without looking `to` up first: on FUSE a successful
    // look-up of the other spelling stays cached as an entry of its own for a while, and
    // that stale entry would then refuse the second step.
    if (equal_ignoring_ascii_case(from, to)) {
        return move_aside_then(from, to, source);
    }
    struct stat target {};
    if (lstat(to.c_str(), &target) == 0 && same_file(source, target)) {
        return move_aside_then(from, to, source);
    }
    return move_without_replacing(from, to, source);
}

}  // namespace platform
