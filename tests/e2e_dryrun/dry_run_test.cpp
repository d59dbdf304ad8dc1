// Dry runs end to end: a dry run changes nothing on disk, and the real run that follows
// makes exactly the steps the dry run planned, to the same names, in collections that
// take every kind of step (known and unknown images, duplicates of the same and of other
// bytes, a taken target, parked names, pattern folders, ZIP and RAR members, names that
// clash once shaped).
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_dryrun/collections.h"
#include "support/platform_forms.h"
#include "support/images.h"
#include "support/plan_check.h"
#include "support/report_reader.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;
using namespace dry_run_test;

std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The output without the plan lines and without line ends: what the messages say, also
// where a plan line has broken a message's open line.
std::string messages_of(const std::string& out)
{
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool plan_line = false;
        for (const char* kind : {"move ", "dupe ", "mkdir ", "keep "}) {
            plan_line = plan_line || line.rfind(kind, 0) == 0;
        }
        if (!plan_line) {
            kept += line;
        }
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return kept;
}

std::map<std::string, std::string> program_files(const Sandbox& box)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(box.program_dir())) {
        if (entry.path().filename() != "ZarnMSX1") {
            files[entry.path().filename().string()] = box.read_program_file(entry.path().filename().string());
        }
    }
    return files;
}

TEST(DryRun, ThePlanIsWhatTheRealRunThenDoesStepByStep)
{
    for (const StepCollection& c : step_collections()) {
        SCOPED_TRACE(c.title);
        Sandbox box;
        write_collection(box, c);
        // An earlier run left a database and lists: the dry run must leave them as they are.
        ASSERT_EQ(box.run({"list"}).exit_code, 0);
        const auto tree_before = box.tree();
        const auto user_tree_before = user_tree(box);
        const auto program_before = program_files(box);
        const CollectionState before = state_of(box);
        const std::string dry_report = (box.root() / "dry.csv").string();
        const std::string real_report = (box.root() / "real.csv").string();

        auto dry = box.run(with(c.words, {"--dry-run", "--report", dry_report}));
        EXPECT_EQ(dry.exit_code, 0) << dry.err;
        EXPECT_EQ(box.tree(), tree_before) << "a dry run changes no file\n" << dry.out;
        EXPECT_EQ(state_of(box), before) << "and makes no folder";
        EXPECT_EQ(program_files(box), program_before) << "nor the database beside the program";

        std::vector<PlanStep> plan = plan_of(dry.out);
        for (const std::string& kind : c.kinds) {
            EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), [&](const PlanStep& s) { return s.kind == kind; }))
                << "no " << kind << " step in\n" << dry.out;
        }

        auto real = box.run(with(c.words, {"--report", real_report}));
        EXPECT_EQ(real.exit_code, 0) << real.err;
        EXPECT_TRUE(plan_of(real.out).empty()) << "a real run prints no plan";
        EXPECT_TRUE(nothing_lost(user_tree_before, user_tree(box)));
        CollectionState planned = before;
        EXPECT_TRUE(apply_plan(planned, plan)) << dry.out;
        EXPECT_TRUE(same_state(planned, state_of(box))) << dry.out;
        EXPECT_EQ(messages_of(dry.out), messages_of(real.out)) << "the same messages";

        std::vector<ReportRecord> dry_rows, real_rows;
        ASSERT_TRUE(read_report(dry_report, dry_rows));
        ASSERT_TRUE(read_report(real_report, real_rows));
        EXPECT_EQ(dry_rows, real_rows) << "the dry run's report says what the real run did";
    }
}

// Permission bits hold only for an unprivileged user: the dry run must learn from them
// what the real run learns from its refused moves.
TEST(DryRun, RefusedFoldersArePlannedAsTheRealRunMeetsThem)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    for (const char* read_only : {"MSX1Ren", "MSX1Dupes"}) {
        SCOPED_TRACE(read_only);
        Sandbox box;
        box.write("a.rom", make_known_image(3));
        box.write("b.rom", make_known_image(3, 16384, 2));
        box.write("MSX1Dupes/keep.txt", "x");
        box.write("MSX1Ren/keep.txt", "x");
        std::filesystem::permissions(box.collection() / read_only, std::filesystem::perms(0555));
        const CollectionState before = state_of(box);
        auto dry = box.run_unprivileged({"rename", "-n"});
        EXPECT_EQ(state_of(box), before);
        auto real = box.run_unprivileged({"rename"});
        CollectionState planned = before;
        std::vector<PlanStep> plan = plan_of(dry.out);
        // MSX1Ren refused: both images set aside; MSX1Dupes refused: one moved, one kept.
        EXPECT_EQ(plan.size(), 2u) << dry.out;
        EXPECT_TRUE(apply_plan(planned, plan)) << dry.out;
        EXPECT_TRUE(same_state(planned, state_of(box))) << dry.out << "\n" << real.out;
        EXPECT_EQ(messages_of(dry.out), messages_of(real.out));
    }
}

// A separator that the file system may not hold in a name (Windows refuses all but the
// colon, which wine's file system takes; POSIX takes all but '/'): the plan meets a
// refusal where the real run meets it, and a move where the real run moves.
TEST(DryRun, ASeparatorTheFileSystemRefusesIsPlannedAsTheRealRunMeetsIt)
{
    int spaced = entry_with(" ");
    ASSERT_GE(spaced, 0);
    for (char separator : std::string("*\"|<>\\?:")) {
        SCOPED_TRACE(std::string("sep") + separator);
        Sandbox box;
        box.write("a.rom", make_known_image(spaced));
        const std::vector<std::string> words = {"rename", std::string("sep") + separator};
        const CollectionState before = state_of(box);
        const auto user_before = user_tree(box);
        auto dry = box.run(with(words, {"-n"}));
        EXPECT_EQ(state_of(box), before);
        auto real = box.run(words);
        EXPECT_EQ(dry.exit_code, real.exit_code) << dry.out << "\n" << real.out;
        CollectionState planned = before;
        std::vector<PlanStep> plan = plan_of(dry.out);
        EXPECT_TRUE(apply_plan(planned, plan)) << dry.out;
        EXPECT_TRUE(same_state(planned, state_of(box))) << dry.out << "\n" << real.out;
        EXPECT_EQ(messages_of(dry.out), messages_of(real.out));
        EXPECT_TRUE(nothing_lost(user_before, user_tree(box)));
    }
}

TEST(DryRun, TheShortWordAndEveryOtherWalkModeChangeNothing)
{
    const std::vector<std::vector<std::string>> lines = {
        {"-n", "rename", "changes"}, {"listd", "-n"}, {"scand", "-n", "logmsgs"}, {"-n", "inplace", "sep_"}};
    for (const auto& words : lines) {
        SCOPED_TRACE(words[0] + " " + words[1]);
        Sandbox box;
        box.write("a.rom", make_known_image(3));
        box.write("a2.rom", make_known_image(3, 16384, 2));
        box.write("sub/b.rom", make_known_image(4));
        box.write("sub/u.1", make_image(16384, 5));
        box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.rom.1\n");
        const auto tree_before = box.tree();
        const auto dirs_before = directories_below(box.collection());
        auto result = box.run(words);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(box.tree(), tree_before) << result.out;
        EXPECT_EQ(directories_below(box.collection()), dirs_before);
        EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db"));
        EXPECT_NE(result.out.find("Scanning"), std::string::npos) << "the walk ran";
    }
}

TEST(DryRun, ASecondDryRunPlansTheSameAsTheFirst)
{
    Sandbox box;
    write_collection(box, step_collections()[1]);
    auto first = box.run({"inplace", "-n"});
    auto second = box.run({"inplace", "-n"});
    EXPECT_FALSE(plan_of(first.out).empty());
    EXPECT_EQ(plan_of(first.out), plan_of(second.out)) << "the first left nothing behind";
}

}  // namespace
