// The portable part of ReplacingFile: the choice between a new file and writing in place,
// the free name beside the target, and the commit. What stands at the target and what the
// new file keeps of it are each platform's own (replacing_file_posix.cpp,
// replacing_file_win32.cpp).
#include "platform/replacing_file.h"

#include <utility>

#include "platform/dry_run.h"
#include "platform/file_system.h"
#include "platform/move_hooks.h"
#include "platform/native_file_system.h"
#include "platform/path_pieces.h"
#include "platform/temporary_names.h"

namespace platform {

namespace {

constexpr int FREE_NAME_TRIES = 100;

// Longest part of the target's own name that a new file's name repeats: with the tag it
// stays within the 255 bytes (POSIX) or characters (Windows) that a name may have, also
// for a database named after a long DAT file.
constexpr size_t NAME_KEPT_MAX = 200;

// The exclusive form of a "w" or "wb" mode.
std::string exclusive_mode(const char* mode) { return std::string(mode) + "x"; }

// "<file_path>.zarn-new-<n>" (temporary_names.h), with the last level cut short where it
// is long.
std::string fresh_name(const std::string& file_path, int n)
{
    return folder_of(file_path) + replacement_name(cut_name(name_of(file_path), NAME_KEPT_MAX), n);
}

}  // namespace

ReplacingFile::~ReplacingFile() { abandon(); }

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : stream_(std::move(other.stream_)),
      replaced_(std::move(other.replaced_)),
      fresh_(std::move(other.fresh_)),
      failed_(other.failed_)
{
    other.replaced_.clear();
    other.fresh_.clear();
}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept
{
    if (this != &other) {
        abandon();
        stream_ = std::move(other.stream_);
        replaced_ = std::move(other.replaced_);
        fresh_ = std::move(other.fresh_);
        failed_ = other.failed_;
        other.replaced_.clear();
        other.fresh_.clear();
    }
    return *this;
}

bool ReplacingFile::open(const std::string& target, const char* mode)
{
    abandon();
    failed_ = false;
    if (dry_run_active()) {
        return stream_.open(target, mode);  // to the null device
    }
    std::string file_path;
    native::RewriteTarget found = native::look_at_rewrite_target(target, file_path);
    if (found == native::RewriteTarget::REFUSED) {
        return false;
    }
    if (found == native::RewriteTarget::IN_PLACE) {
        return stream_.open_despite_dry_run(target, mode);
    }
    DirEntry taken;
    for (int n = 0; n < FREE_NAME_TRIES; ++n) {
        std::string fresh = fresh_name(file_path, n);
        if (stream_.open_despite_dry_run(fresh, exclusive_mode(mode).c_str())) {
            fresh_ = fresh;
            replaced_ = file_path;
            if (found == native::RewriteTarget::FILE) {
                native::keep_file_settings(file_path, fresh_);
            }
            return true;
        }
        if (!native::stat_entry(fresh, taken)) {
            break;  // not a taken name: the folder takes no new file
        }
    }
    // A folder that takes no new names (or has none free) may still hold a file that a
    // plain stream rewrites; that is written in place rather than not at all.
    return found == native::RewriteTarget::FILE && stream_.open_despite_dry_run(file_path, mode);
}

bool ReplacingFile::write(const void* buffer, size_t count)
{
    bool written = stream_.write(buffer, count);
    failed_ = failed_ || !written;
    return written;
}

bool ReplacingFile::sync()
{
    bool synced = stream_.sync();
    failed_ = failed_ || !synced;
    return synced;
}

bool ReplacingFile::commit()
{
    if (!stream_.is_open()) {
        return false;
    }
    if (fresh_.empty()) {
        return stream_.close() && !failed_;
    }
    // What the replacement guards against is a write that fails, which the writes and the
    // close report. It does not wait for the device: a sync of the file and of its folder
    // took 3.6 ms here, more than a list run of a thousand archives spends on all its own
    // work, and what the state files keep is found again by the next scan.
    move_hooks::stop_point("state-write");
    bool done = stream_.close() && !failed_ && replace_file(fresh_, replaced_);
    if (!done) {
        native::remove_file(fresh_);
    }
    fresh_.clear();
    replaced_.clear();
    return done;
}

void ReplacingFile::abandon()
{
    stream_.close();
    if (!fresh_.empty()) {
        native::remove_file(fresh_);
    }
    fresh_.clear();
    replaced_.clear();
}

}  // namespace platform
