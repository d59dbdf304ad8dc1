// Run locks by flock(2) on the folder (run_lock.h).
#include "platform/run_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct HeldLock {
    int fd;
    dev_t device;
    ino_t inode;
    LockKind kind;
};

std::vector<HeldLock> held;

// The process that holds a flock on the folder `folder`, from /proc/locks, whose lines read
// "1: FLOCK  ADVISORY  WRITE 4242 08:02:131075 0 EOF" (device numbers in hex).
std::string flock_holder(const struct stat& folder)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(folder.st_dev), minor(folder.st_dev),
                  static_cast<unsigned long>(folder.st_ino));
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, type, advisory, access, pid, where;
        if (fields >> number >> type >> advisory >> access >> pid >> where && type == "FLOCK" && where == wanted
            && pid.find_first_not_of("0123456789") == std::string::npos) {
            return pid;
        }
    }
    return std::string();
}

}  // namespace

LockResult lock_folder_for_run(const std::string& dir, LockKind kind, std::string& holder)
{
    holder.clear();
    int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return LockResult::UNAVAILABLE;
    }
    struct stat folder {};
    if (fstat(fd, &folder) != 0) {
        close(fd);
        return LockResult::UNAVAILABLE;
    }
    for (const HeldLock& lock : held) {
        // A second open of the same folder would conflict with this process's own lock.
        if (lock.device == folder.st_dev && lock.inode == folder.st_ino
            && (lock.kind == LockKind::EXCLUSIVE || kind == LockKind::SHARED)) {
            close(fd);
            return LockResult::HELD;
        }
    }
    int operation = (kind == LockKind::EXCLUSIVE ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, operation) != 0) {
        int error = errno;
        if (error == EINTR) {
            continue;
        }
        close(fd);
        if (error == EWOULDBLOCK) {
            holder = flock_holder(folder);
            return LockResult::BUSY;
        }
        return LockResult::UNAVAILABLE;
    }
    held.push_back(HeldLock{fd, folder.st_dev, folder.st_ino, kind});
    return LockResult::HELD;
}

void release_run_locks()
{
    for (const HeldLock& lock : held) {
        close(lock.fd);
    }
    held.clear();
}

}  // namespace platform
