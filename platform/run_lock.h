// One run per collection at a time.
//
// Two runs that rename in one folder, or write one database, undo each other's work: one
// run's listing still names files the other has moved, and the later database write drops
// what the earlier one found. So a run takes a lock on every folder it changes (the
// collection's top folder and the folder of the state files) before it reads anything.
//
// The lock is held through the operating system, never by a file whose presence means
// "locked": a run that dies (killed, a power cut, a pulled disk) releases it with its
// last handle, so a stale lock never blocks the next run.
//   POSIX:   flock(2) on the folder itself, opened for reading; nothing is made. A refused
//            lock names the holder's process where /proc/locks tells it (Linux).
//   Windows: the file ".zarn-run-lock" in the folder, opened with a share mode that
//            admits other shared holders only (exclusive: no sharing at all) and deleted
//            when its last handle closes, so it is there only while a run holds it.
// A shared lock admits other shared locks and refuses an exclusive one; an exclusive lock
// refuses both. A folder locked twice by this process counts once (the collection may be
// the state folder).
#pragma once

#include <string>

namespace platform {

enum class LockKind {
    SHARED,     // runs that only read the collection (a scan, a dry run)
    EXCLUSIVE,  // runs that move files or rewrite state
};

enum class LockResult {
    HELD,         // this process now holds the lock (or held it already)
    BUSY,         // another process holds a lock that conflicts; nothing was taken
    UNAVAILABLE,  // the folder cannot be locked (missing, unreadable, a file system
                  // without locks): the run goes on without it
};

// Locks folder `dir` ("" is the current folder) for the rest of the process. On BUSY,
// `holder` is the other process's id where the platform can tell it, else "".
LockResult lock_folder_for_run(const std::string& dir, LockKind kind, std::string& holder);

// Gives every lock of this process back (tests; a run keeps its locks to its end).
void release_run_locks();

}  // namespace platform
