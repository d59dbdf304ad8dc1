// The seams through which the tests of the move code watch and steer it (see
// file_system_testing.h). Only test builds define ZARN_MOVE_TEST_HOOKS and link
// move_test_hooks.cpp; in the shipped program every seam below is an empty inline
// function that the compiler removes, so the program carries no trace of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/file_system_testing.h"

namespace platform::move_hooks {

#ifdef ZARN_MOVE_TEST_HOOKS

// Forgets what the last move did; called first by every move.
void start_move();
// Records the road that put the file at its new name (NONE undoes an earlier note).
void note_road(testing::MoveRoad road);
// Records that the move stepped aside to a temporary name.
void note_temporary_name();
// POSIX roads: pretend the no-replace rename flag, or hard links, are missing.
bool rename_flag_refused();
bool no_hard_links();
// Windows road: pretend MoveFileExA answered that the volumes differ.
bool other_volume();
// Bytes after which a copy to another file system fails; negative when off.
int64_t copy_failure_after();
// Makes the file that a test asked to appear right before the next road (once).
void make_appearing_file();
// A moment at which a test may have the run die, as a kill would end it: the process
// ends at once, with no handle flushed and nothing cleaned up. The test program of the
// end-to-end tests (ZarnMSX1_hooked) reads the moment from ZARN_TEST_STOP_AT, "<name>" or
// "<name>#<n>" for the n-th time the run passes it (from 1).
void stop_point(const char* name);

#else

inline void start_move() {}
inline void note_road(testing::MoveRoad) {}
inline void note_temporary_name() {}
inline bool rename_flag_refused() { return false; }
inline bool no_hard_links() { return false; }
inline bool other_volume() { return false; }
inline int64_t copy_failure_after() { return -1; }
inline void make_appearing_file() {}
inline void stop_point(const char*) {}

#endif

// A move that worked, by `road`.
inline MoveResult moved_by(testing::MoveRoad road)
{
    note_road(road);
    return MoveResult::MOVED;
}

}  // namespace platform::move_hooks
