// Collections that make a run take every kind of step, and how a test sees them.
#pragma once

#include <string>
#include <vector>

#include "support/plan_check.h"
#include "support/sandbox.h"

namespace dry_run_test {

// One collection and the words of the run made over it.
struct StepCollection {
    std::string title;
    std::vector<std::string> words;
    std::string config;                  // ZarnInfo.cfg, or empty for none
    std::vector<std::string> kinds;      // the kinds of plan step the run must take
};

// Writes the collection of `c` into the sandbox (and its configuration beside the program).
void write_collection(const testing_support::Sandbox& box, const StepCollection& c);

// The collections: rename with dirs and name shaping, inplace with parked names, move with
// a taken target.
std::vector<StepCollection> step_collections();

// The collection as a plan sees it: the user's files (not the program's text files) by
// content, and every directory.
testing_support::CollectionState state_of(const testing_support::Sandbox& box);

// The files of the collection without the program's text files.
std::vector<testing_support::TreeFile> user_tree(const testing_support::Sandbox& box);

// Two entries whose names are the same once `word` (force63 or forcexbox) has shaped
// them, as {first, second}; {-1, -1} when the table has none.
std::pair<int, int> entries_clashing_under(const std::string& word);

// The first entry whose name holds `piece`, or -1.
int entry_with(const std::string& piece);

}  // namespace dry_run_test
