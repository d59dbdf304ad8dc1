// The plan a dry run prints, read back and laid over the collection as it was, so that a
// test can compare it with what the real run then did.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// One line of a plan. move and dupe: `from` -> `to`; mkdir: the directory in `from`;
// keep: the path in `from` and the reason in `to`. Paths as printed ('/' on POSIX).
struct PlanStep {
    std::string kind;  // "move", "dupe", "mkdir" or "keep"
    std::string from;
    std::string to;
    bool operator==(const PlanStep&) const = default;
};

// The plan lines of a run's standard output, in order (other lines are passed over).
std::vector<PlanStep> plan_of(const std::string& out);

// A collection as paths (relative, '/' separated) and something that stands for each
// file's content, and its directories.
struct CollectionState {
    std::map<std::string, std::string> files;
    std::set<std::string> dirs;
    bool operator==(const CollectionState&) const = default;
};

// Every directory below `root` (relative paths, '/' separated); links are not followed.
std::set<std::string> directories_below(const std::filesystem::path& root);

// `before` with the plan's steps done in order: moves and duplicates move a file, mkdir
// adds a directory, keep changes nothing. A step that could not be done as written (its
// source missing, its target taken, its target's directory absent, a kept file missing)
// is a failure naming the step.
::testing::AssertionResult apply_plan(CollectionState& state, const std::vector<PlanStep>& plan);

// Success when both states hold the same files with the same contents and the same
// directories; otherwise what differs.
::testing::AssertionResult same_state(const CollectionState& expected, const CollectionState& actual);

}  // namespace testing_support
