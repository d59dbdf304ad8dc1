/*
 * Decides whether a run needs locks and of which kind, then takes them on the start directory and
 * the database's directory. Both must already be known in `rs`. A refusal is told on standard
 * error and comes back as false.
 */
#include "run/run_locks.h"

#include <cstdio>
#include <string>

#include "platform/run_lock.h"
#include "run/names.h"
#include "run/program_dir.h"
#include "run/run_settings.h"

namespace {

bool reads_collection(const RunOptions& options)
{
    return options.opt_scan || options.opt_list || options.opt_rename || options.opt_offload;
}

// Written to standard error directly, as the conflict lines are: a message through the
// messages log would write into the folder the other run holds.
bool take(const std::string& dir, platform::LockKind kind)
{
    std::string holder;
    // Only BUSY refuses the run; any other result lets it go on.
    if (platform::lock_folder_for_run(dir, kind, holder) != platform::LockResult::BUSY) {
        return true;
    }
    std::string shown = dir.empty() ? std::string(".") : dir;
    if (holder.empty()) {
        std::fprintf(stderr, "%s is in use by another run of %s; nothing was done\n", shown.c_str(),
                     program_name().c_str());
    } else {
        std::fprintf(stderr, "%s is in use by another run of %s (process %s); nothing was done\n", shown.c_str(),
                     program_name().c_str(), holder.c_str());
    }
    return false;
}

}  // namespace

bool locks_collection_exclusively(const RunOptions& options)
{
    return !options.opt_dry_run && (options.opt_rename || options.opt_list || options.opt_offload);
}

bool take_run_locks(RunSettings& rs)
{
    const RunOptions& options = rs;
    if (options.opt_mess_export != 0 || options.opt_audit || !reads_collection(options)) {
        return true;
    }
    // A rename run locks exclusively; the same run with opt_dry_run, or a plain scan, takes
    // SHARED.
    platform::LockKind kind = locks_collection_exclusively(options) ? platform::LockKind::EXCLUSIVE : platform::LockKind::SHARED;
    // When the first folder is refused the second is not tried, so one conflict is reported.
    return take(rs.start_dir, kind) && take(database_dir(rs), kind);
}
