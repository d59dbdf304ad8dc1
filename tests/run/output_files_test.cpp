// The placement rule of output files.
#include <gtest/gtest.h>

#include <ostream>

#include "run/output_files.h"
#include "run/run_settings.h"
#include "support/platform_forms.h"
#include "support/temp_dir.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

// Covers where output files land. output_file_path forms a path from a name and the start or
// program directory, open_output_file opens it and, for the text files, turns to a fall-back root
// with a notice when the first place fails, and program_dir_of derives the program directory. The
// fall-back root is not part of RunSettings, so the tests that redirect it set it before opening
// and once more afterwards.
struct PlacementCase {
    const char* start_dir;
    const char* program_dir;
    const char* name;
    const char* path;
};

// GoogleTest finds this by argument type when it prints a parameter; without it a failing case
// would show up as raw bytes. It has to stay in the struct's namespace.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name << " from '" << c.start_dir << "'"; }

// Holds no state of its own; it gives the test below GetParam().
class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FormsThePathByTheRule)
{
    RunSettings rs;
    // Written with '/', taken with the platform's separator.
    rs.start_dir = testing_support::native_path(GetParam().start_dir);
    rs.program_dir = testing_support::native_path(GetParam().program_dir);
    EXPECT_EQ(output_file_path(rs, GetParam().name), testing_support::native_path(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Placement,
    ::testing::Values(PlacementCase{"/coll", "/prog/", "MSX1Have", "/coll/MSX1Have.txt"},
                      // A start directory that already ends with the separator gets no second one.
                      PlacementCase{"/", "/prog/", "MSX1Miss", "/MSX1Miss.txt"},
                      // ".txt" anywhere in the name: nothing added.
                      PlacementCase{"/coll", "/prog/", "a.txt.b", "/coll/a.txt.b"},
                      // ".db" anywhere: beside the program, unchanged.
                      PlacementCase{"/coll", "/prog/", "ZarnMSX1.db", "/prog/ZarnMSX1.db"},
                      PlacementCase{"/coll", "/prog/", "x.dbz", "/prog/x.dbz"},
                      // Before the start directory is known the name lands in the root.
                      PlacementCase{"", "", "MSX1Msgs", "/MSX1Msgs.txt"}));

TEST(OutputFiles, FallsBackToTheRootPlaceWithANotice)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = (dir.path() / "gone").string();
    set_fallback_root_for_testing(dir.path().string());
    ::testing::internal::CaptureStdout();
    platform::FileStream f = open_output_file(rs, "MSX1Miss", "w");
    std::string console = ::testing::internal::GetCapturedStdout();
    set_fallback_root_for_testing("");
    // ASSERT leaves the test on failure, so the capture and the fall-back root are dealt with
    // above it.
    ASSERT_TRUE(f.is_open());
    f.close();
    EXPECT_EQ(console, "Using default log: " + (dir.path() / "MSX1Miss.txt").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "MSX1Miss.txt"));
}

TEST(OutputFiles, ReadingFallsBackTooAndAMissingFileYieldsNothingSilently)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = (dir.path() / "start").string();
    // The start directory exists here, so it is the missing file alone that sends the reader on.
    std::filesystem::create_directories(rs.start_dir);
    set_fallback_root_for_testing(dir.path().string());
    ::testing::internal::CaptureStdout();
    // Neither place has the file yet: the result is a closed stream and no notice, since nothing
    // was opened in the second place.
    platform::FileStream missing = open_output_file(rs, "MSX1Have", "r");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(missing.is_open());

    testing_support::write_file(dir.path() / "MSX1Have.txt", "x\n");
    ::testing::internal::CaptureStdout();
    platform::FileStream found = open_output_file(rs, "MSX1Have", "r");
    std::string console = ::testing::internal::GetCapturedStdout();
    set_fallback_root_for_testing("");
    EXPECT_TRUE(found.is_open());
    EXPECT_NE(console.find("Using default log: "), std::string::npos);
}

TEST(OutputFiles, TheDatabaseHasNoSecondPlace)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = dir.path().string();
    // The program directory does not exist while the fall-back root does, so a database created by
    // a second try would show up in dir.
    rs.program_dir = (dir.path() / "noprog").string() + "/";
    set_fallback_root_for_testing(dir.path().string());
    platform::FileStream db = open_output_file(rs, "ZarnMSX1.db", "wb");
    set_fallback_root_for_testing("");
    EXPECT_FALSE(db.is_open());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZarnMSX1.db"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZarnMSX1.db.txt"));
}

}  // namespace

#include "run/program_dir.h"

namespace {

// Each result ends with a separator, because output_file_path sets a database name directly behind
// it: "/opt/zarn/" and "ZarnMSX1.db" give "/opt/zarn/ZarnMSX1.db".
TEST(ProgramDir, IsThePathCutAtItsLastSeparator)
{
    using testing_support::native_path;
    EXPECT_EQ(program_dir_of(native_path("/opt/zarn/ZarnMSX1")), native_path("/opt/zarn/"));
    EXPECT_EQ(program_dir_of(native_path("/ZarnMSX1")), native_path("/"));
    EXPECT_EQ(program_dir_of(native_path("ZarnMSX1")), native_path("ZarnMSX1/"));
    EXPECT_EQ(program_dir_of(native_path("")), native_path("/"));
}

}  // namespace
