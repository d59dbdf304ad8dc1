// No file the user had is ever lost: random collections go through random sequences of
// rename, move, inplace, list and listd runs of the built program, and after every run
//  - every file of the user (the collection without the program's text files) is still
//    there, byte for byte and exactly as often as before, and nothing else was added;
//  - every known image the walk met has ended where the mode says (the rename directory,
//    its target name beside itself, or the duplicates directory), and list runs moved
//    nothing;
//  - the Have list, the database, both duplicate lists and the console report name every
//    known image present and count its copies;
//  - nothing outside the collection and the program folder changed;
//  - an inplace run made again at once changes no file.
// Word combinations that are conflicts must change nothing at all. Before every other run
// the same words run once more as a dry run (--dry-run), which must change nothing, and
// whose plan, laid over the collection, must be exactly what the real run then did.
//
// The cases are repeatable: ZARN_PROPERTY_SEED=<n> runs from case n on, and
// ZARN_PROPERTY_CASES=<k> sets how many cases run (for longer runs by hand).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "run/run_settings.h"
#include "e2e_property/property_plan.h"
#include "platform/file_system.h"
#include "support/plan_check.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace property_test;
using testing_support::holds_in_order;
using testing_support::Sandbox;
using testing_support::TempDir;

constexpr uint32_t DEFAULT_FIRST_CASE = 1000;
constexpr int DEFAULT_CASES = 36;

int from_environment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// Names in the fall-back root that a fall-back output would have made.
std::set<std::string> root_outputs()
{
    std::set<std::string> names;
    for (const auto& name : names_in(platform::fallback_root_directory())) {
        if (name.rfind("MSX1", 0) == 0 || name.rfind("Zarn", 0) == 0) {
            names.insert(name);
        }
    }
    return names;
}

// Sets (or, with an empty value, removes) an environment variable.
void set_variable(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());  // an empty value removes it
#else
    value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
#endif
}

// A sandbox whose temporary root lies in a folder of its own, so that anything written
// beside the collection or beside the sandbox shows.
struct Place {
    TempDir parent{"zarn-property"};
    std::unique_ptr<Sandbox> box;
    Place()
    {
#ifdef _WIN32
        const char* variable = "TMP";  // the first place GetTempPath looks
#else
        const char* variable = "TMPDIR";
#endif
        std::string old = std::getenv(variable) ? std::getenv(variable) : "";
        set_variable(variable, parent.path().string());
        box = std::make_unique<Sandbox>();
        set_variable(variable, old);
    }
    fs::path outside() const { return box->root() / "outside"; }
};

// The model takes a name that starts with '.' for hidden, as POSIX listings do; on Windows
// every such file and folder gets the hidden attribute to match.
void write_tree(const fs::path& dir, const Tree& files)
{
    for (const auto& file : files) {
        testing_support::write_file(dir / file.path, file.bytes);
        fs::path level = dir;
        for (const auto& name : fs::path(file.path)) {
            level /= name;
            if (name.string()[0] == '.') {
                testing_support::hide(level);
            }
        }
    }
}

int count_under(const Tree& tree, const std::string& folder, const std::string& bytes)
{
    return static_cast<int>(std::count_if(tree.begin(), tree.end(), [&](const TreeEntry& f) {
        return f.path.rfind(folder, 0) == 0 && f.bytes == bytes;
    }));
}

// Where the known images that the walk met in the start directory may be after the run.
void expect_placed(const RunSettings& rs, const Tree& met, const Tree& before, const Tree& after)
{
    std::map<std::string, std::set<std::string>> targets;  // content -> the names it may have
    std::map<std::string, int> handled;
    for (const auto& file : met) {
        if (file.path.find('/') == std::string::npos) {
            ++handled[file.bytes];
            targets[file.bytes].insert(inplace_target(rs, known_entry_of(file.bytes), file.path));
        }
    }
    for (const auto& [bytes, count] : handled) {
        int entry = known_entry_of(bytes);
        SCOPED_TRACE("an image of entry " + std::to_string(entry) + " met " + std::to_string(count) + " times");
        int set_aside = count_under(after, "MSX1Dupes/", bytes) - count_under(before, "MSX1Dupes/", bytes);
        if (rs.opt_inplace) {
            // Named copies: clang 14 cannot capture a structured binding in a lambda.
            const auto& image = bytes;
            const auto& image_targets = targets[image];
            int on_target = static_cast<int>(std::count_if(after.begin(), after.end(), [&](const TreeEntry& f) {
                return f.bytes == image && image_targets.count(f.path);
            }));
            EXPECT_EQ(on_target + set_aside, count) << "beside itself under its target name, or set aside";
        } else {
            int renamed = count_under(after, "MSX1Ren/", bytes) - count_under(before, "MSX1Ren/", bytes);
            EXPECT_EQ(renamed + set_aside, count) << "in the rename directory, or set aside";
        }
    }
}

void expect_outputs(const Sandbox& box, const ListModel& model, const testing_support::ProgramResult& result)
{
    auto text_or_empty = [&](const std::string& name) { return box.exists(name) ? box.read_text(name) : std::string(); };
    EXPECT_EQ(text_or_empty("MSX1Have.txt"), model.have_list);
    EXPECT_EQ(box.program_file_exists("ZarnMSX1.db") ? box.read_program_file("ZarnMSX1.db") : "", model.database);
    EXPECT_EQ(text_or_empty("MSX1DupesL.txt"), model.dupes_session);
    EXPECT_EQ(box.exists("MSX1DupesG.txt"), model.dupes_global_written);
    EXPECT_EQ(text_or_empty("MSX1DupesG.txt"), model.dupes_global);
    std::string missing;
    EXPECT_TRUE(holds_in_order(result.out, model.console, missing)) << "not printed: " << missing << "\n" << result.out;
    for (const auto& piece : model.silent) {
        EXPECT_EQ(result.out.find(piece), std::string::npos) << piece;
    }
    EXPECT_EQ(result.out.find("Using default log"), std::string::npos) << "the start directory is writable";
}

testing_support::CollectionState state_of(const Tree& files, const fs::path& dir)
{
    testing_support::CollectionState state;
    for (const auto& file : user_files(files)) {
        state.files[file.path] = file.bytes;
    }
    state.dirs = testing_support::directories_below(dir);
    return state;
}

std::string database_of(const Sandbox& box)
{
    return box.program_file_exists("ZarnMSX1.db") ? box.read_program_file("ZarnMSX1.db") : "";
}

// The dry run of `args` over the collection as it is: it must change nothing; answers its
// plan.
std::vector<testing_support::PlanStep> dry_run_plan(const Sandbox& box, std::vector<std::string> args)
{
    const Tree before = read_tree(box.collection());
    const auto dirs = testing_support::directories_below(box.collection());
    const std::string database = database_of(box);
    args.push_back("--dry-run");
    auto result = box.run(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(same_files(before, read_tree(box.collection()))) << "a dry run changes no file";
    EXPECT_EQ(testing_support::directories_below(box.collection()), dirs) << "a dry run makes no folder";
    EXPECT_EQ(database_of(box), database) << "a dry run writes no database";
    return testing_support::plan_of(result.out);
}

// Runs one case; answers the number of program runs made.
int run_case(const PlannedCase& plan)
{
    Place place;
    Sandbox& box = *place.box;
    write_tree(box.collection(), plan.files);
    write_tree(place.outside(), plan.outside);
    if (!plan.config.empty()) {
        box.write_program_file("ZarnInfo.cfg", plan.config);
    }
    const Tree outside = read_tree(place.outside());
    auto sandbox_names = names_in(box.root());
    sandbox_names.insert({"stdin.txt", "stdout.txt", "stderr.txt"});  // the harness's own
    const auto parent_names = names_in(place.parent.path());
    const auto root_names = root_outputs();
    auto users = content_counts(user_files(read_tree(box.collection())));
    ListModel model;
    int runs = 0;
    for (const auto& run : plan.runs) {
        std::string words;
        for (const auto& arg : run.args) {
            words += " " + arg;
        }
        SCOPED_TRACE("run" + words);
        for (auto file : run.added_before) {
            while (fs::exists(box.collection() / file.path)) {
                file.path = "again-" + file.path;  // the name is still taken
            }
            testing_support::write_file(box.collection() / file.path, file.bytes);
            ++users[file.bytes];
        }
        const Tree before = read_tree(box.collection());
        const std::string database = model.database;
        std::vector<testing_support::PlanStep> dry_plan;
        if (!run.conflict) {
            dry_plan = dry_run_plan(box, run.args);
            ++runs;
        }
        auto planned = state_of(before, box.collection());
        auto result = box.run(run.args);
        ++runs;
        EXPECT_EQ(result.exit_code, run.conflict ? 2 : 0) << result.err;
        const Tree after = read_tree(box.collection());
        if (run.conflict) {
            EXPECT_TRUE(same_files(before, after)) << "a conflict changes nothing";
            EXPECT_NE(result.err.find("Cannot use more than one of"), std::string::npos) << result.err;
            EXPECT_EQ(box.program_file_exists("ZarnMSX1.db") ? box.read_program_file("ZarnMSX1.db") : "", database);
            continue;
        }
        EXPECT_TRUE(testing_support::apply_plan(planned, dry_plan));
        EXPECT_TRUE(testing_support::same_state(planned, state_of(after, box.collection()))) << "the dry run's plan";
        RunSettings rs = settings_for(run.args);
        EXPECT_TRUE(holds_contents(users, user_files(after), before)) << "every file of the user, exactly once, and no other";
        for (const auto& file : after) {
            EXPECT_EQ(file.path.find("{Zarn}"), std::string::npos) << file.path << " was left parked";
            EXPECT_EQ(file.path.find(".zarn-move-"), std::string::npos) << file.path << " was left half moved";
        }
        Tree met = files_met(before, plan.extension_list, rs.opt_recurse_list);
        if (run.repeat) {
            EXPECT_TRUE(same_files(user_files(before), user_files(after))) << "a repeated inplace run changes nothing";
        }
        if (rs.opt_list) {
            EXPECT_TRUE(same_files(user_files(before), user_files(after))) << "a list run moves nothing";
        } else {
            expect_placed(rs, met, before, after);
        }
        model.run_met(entries_met(met), rs.opt_quiet);
        expect_outputs(box, model, result);
        if (rs.opt_changes && rs.changes_log_all && !met.empty()) {
            std::string log = box.read_text("MSX1Log.txt");
            EXPECT_GE(std::count(log.begin(), log.end(), '\n'), static_cast<long>(met.size())) << "a line per image";
        }
        EXPECT_TRUE(same_files(outside, read_tree(place.outside()))) << "the folder beside the collection";
        EXPECT_EQ(names_in(box.root()), sandbox_names) << "nothing new beside the collection";
        EXPECT_EQ(names_in(place.parent.path()), parent_names);
        EXPECT_EQ(root_outputs(), root_names) << "nothing written to the fall-back place";
        std::set<std::string> program = {box.program_path().filename().string(), "ZarnMSX1.db"};
        if (!plan.config.empty()) {
            program.insert("ZarnInfo.cfg");
            EXPECT_EQ(box.read_program_file("ZarnInfo.cfg"), plan.config);
        }
        EXPECT_EQ(names_in(box.program_dir()), program);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    return runs;
}

TEST(Property, NoFileIsEverLostAndEveryKnownImageIsCounted)
{
    if (fs::exists("/MSX1Have.txt")) {
        GTEST_SKIP() << "/MSX1Have.txt exists: a first run would read it as the record of earlier runs";
    }
    uint32_t first = static_cast<uint32_t>(from_environment("ZARN_PROPERTY_SEED", DEFAULT_FIRST_CASE));
    int cases = from_environment("ZARN_PROPERTY_CASES", DEFAULT_CASES);
    auto start = std::chrono::steady_clock::now();
    int runs = 0;
    for (int i = 0; i < cases; ++i) {
        PlannedCase plan = plan_case(first + static_cast<uint32_t>(i));
        SCOPED_TRACE("case " + std::to_string(plan.seed) + "; repeat it alone with ZARN_PROPERTY_SEED=" +
                     std::to_string(plan.seed) + " ZARN_PROPERTY_CASES=1");
        runs += run_case(plan);
        if (HasFailure()) {
            ADD_FAILURE() << plan.describe();
            break;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ property ] %d cases, %d program runs in %.1f s\n", cases, runs, seconds);
    RecordProperty("program_runs", runs);
}

}  // namespace
