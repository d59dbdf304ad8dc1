// One run per collection at a time (platform/run_lock.h): the run takes its locks right
// after it knows its folders and before it reads or writes anything.
//
// What waits for what:
//  - rename, move, inplace, the offload word and list (the runs that move files or rewrite
//    the state files) lock the collection's top folder and the state folder exclusively:
//    while one runs, no other run may start there;
//  - scan runs and every --dry-run lock both shared: they run beside each other, but not
//    while a run of the first kind runs (nor it while they run);
//  - the audits, the MESS export, --help and --version read neither and lock nothing.
// A refused run waits for nothing: it says which folder is in use, by which process where
// the platform tells it, and ends with status 1, having changed nothing.
#pragma once

struct RunOptions;
struct RunSettings;

// True for the runs of the first kind above, which lock both folders exclusively: only such
// a run may clear what a killed run left there, since no other run can be using it.
bool locks_collection_exclusively(const RunOptions& options);

// Answers false after reporting the other run when a lock is held by another process; a
// folder that cannot be locked at all does not stop the run.
bool take_run_locks(RunSettings& rs);
