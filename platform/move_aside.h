// The step aside that both platforms' moves take for a move to another name of the same
// file (a case-only change on a case-folding file system, another hard link): the file
// first goes to a fresh name in its own folder (temporary_names.h), which keeps its
// old name so that a run killed in between can give it back. Once it is
// gone, a target that is still there is a different file, which stays untouched, and the
// file goes back: EXISTS. Included by the move files only, so that the test hooks it
// reports to are those of the move code it is built into.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/move_hooks.h"
#include "platform/path_pieces.h"
#include "platform/temporary_names.h"

namespace platform {

// `move(a, b)` is the platform's move that never replaces; `target_state(to)` answers
// MOVED when `to` is free, EXISTS when it is taken, or why that cannot be told.
template <class Move, class TargetState>
MoveResult move_through_temporary_name(const std::string& from, const std::string& to, unsigned long process_id,
                                       Move move, TargetState target_state)
{
    std::string folder = folder_of(from);
    std::string temporary;
    MoveResult result = MoveResult::EXISTS;
    for (int attempt = 0; attempt < 100 && result == MoveResult::EXISTS; ++attempt) {
        temporary = folder + aside_name(process_id, attempt, name_of(from));
        result = move(from, temporary);
    }
    if (result != MoveResult::MOVED) {
        move_hooks::note_road(testing::MoveRoad::NONE);
        return result;
    }
    move_hooks::note_temporary_name();
    move_hooks::stop_point("stepped-aside");
    result = target_state(to);
    if (result == MoveResult::MOVED) {
        result = move(temporary, to);
    }
    if (result == MoveResult::MOVED) {
        return result;
    }
    if (move(temporary, from) != MoveResult::MOVED) {
        // The file survives under the temporary name; the caller must not be told that
        // nothing changed.
        result = MoveResult::OTHER;
    }
    move_hooks::note_road(testing::MoveRoad::NONE);
    return result;
}

}  // namespace platform
