/*
 * Turns the printed plan of a run into steps and replays them on an in-memory picture of the
 * collection. plan_of parses the text, apply_plan changes a CollectionState step by step, and
 * same_state lists how the result differs from a state taken after the real run. directories_below
 * gathers the folder half of such a state from disk.
 */
#include "support/plan_check.h"

#include <sstream>

namespace testing_support {

namespace {

// The part before the last '/', or an empty string for a path at the top of the collection:
// "a/b.rom" gives "a", "b.rom" gives "".
std::string parent_of(const std::string& path)
{
    size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string describe(const PlanStep& step) { return step.kind + " " + step.from + (step.to.empty() ? "" : " -> " + step.to); }

}  // namespace

std::vector<PlanStep> plan_of(const std::string& out)
{
    std::vector<PlanStep> plan;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* kind : {"move ", "dupe "}) {
            size_t arrow = line.find(" -> ");
            if (line.rfind(kind, 0) == 0 && arrow != std::string::npos) {
                // Both kinds are 5 characters with their blank, so "move a.rom -> b/a.rom" has its
                // arrow at 10 and gives substr(5, 5) = "a.rom" and substr(14) = "b/a.rom".
                plan.push_back({std::string(kind, 4), line.substr(5, arrow - 5), line.substr(arrow + 4)});
            }
        }
        if (line.rfind("mkdir ", 0) == 0) {
            plan.push_back({"mkdir", line.substr(6), ""});
        }
        // The last " (" opens the reason, so brackets in a file name stay in the path: "keep a
        // (1).rom (known)" gives "a (1).rom" and "known".
        size_t open = line.rfind(" (");
        if (line.rfind("keep ", 0) == 0 && open != std::string::npos && line.back() == ')') {
            plan.push_back({"keep", line.substr(5, open - 5), line.substr(open + 2, line.size() - open - 3)});
        }
    }
    return plan;
}

std::set<std::string> directories_below(const std::filesystem::path& root)
{
    std::set<std::string> dirs;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator(); ++it) {
        // is_directory looks through a link, so a link to a folder has to be excluded separately.
        if (it->is_directory() && !it->is_symlink()) {
            dirs.insert(std::filesystem::relative(it->path(), root).generic_string());
        }
    }
    return dirs;
}

::testing::AssertionResult apply_plan(CollectionState& state, const std::vector<PlanStep>& plan)
{
    // The collection's root has the empty path and is not listed in dirs, so it counts as present.
    auto dir_present = [&](const std::string& dir) { return dir.empty() || state.dirs.count(dir) != 0; };
    for (const PlanStep& step : plan) {
        if (step.kind == "mkdir") {
            // The parent must exist at this point of the plan: "mkdir a/b" ahead of "mkdir a"
            // fails. On a failure the state keeps the steps already done.
            if (!dir_present(parent_of(step.from)) || state.dirs.count(step.from) || state.files.count(step.from)) {
                return ::testing::AssertionFailure() << "cannot do " << describe(step);
            }
            state.dirs.insert(step.from);
        } else if (step.kind == "keep") {
            if (!state.files.count(step.from)) {
                return ::testing::AssertionFailure() << "nothing to keep: " << describe(step);
            }
        } else {
            auto source = state.files.find(step.from);
            // The source is still in the map here, so a step whose target equals its source is
            // refused as well.
            if (source == state.files.end() || state.files.count(step.to) || state.dirs.count(step.to) ||
                !dir_present(parent_of(step.to))) {
                return ::testing::AssertionFailure() << "cannot do " << describe(step);
            }
            // Copied before the erase, which invalidates the iterator.
            std::string content = source->second;
            state.files.erase(source);
            state.files[step.to] = content;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_state(const CollectionState& expected, const CollectionState& actual)
{
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    for (const auto& [path, content] : expected.files) {
        auto found = actual.files.find(path);
        if (found == actual.files.end()) {
            failure << "\n  planned, not there: " << path;
        } else if (found->second != content) {
            failure << "\n  other content: " << path;
        }
    }
    for (const auto& [path, content] : actual.files) {
        if (!expected.files.count(path)) {
            failure << "\n  there, not planned: " << path;
        }
    }
    for (const auto& dir : expected.dirs) {
        if (!actual.dirs.count(dir)) {
            failure << "\n  planned folder, not there: " << dir;
        }
    }
    for (const auto& dir : actual.dirs) {
        if (!expected.dirs.count(dir)) {
            failure << "\n  folder there, not planned: " << dir;
        }
    }
    return failure;
}

}  // namespace testing_support
