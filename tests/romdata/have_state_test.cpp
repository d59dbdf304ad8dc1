// Where the earlier state is read from when the usual place holds no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "run/output_files.h"
#include "run/run_settings.h"
#include "romdata/have_state.h"
#include "romdata/known_rom_table.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// A directory called "MSX1Have.txt" in the start folder is no Have list: the list is
// looked for in the second place, as for a Have list that is missing. (The program's own
// second place is the root folder, which an end-to-end run cannot stock; a named pipe of
// that name is covered end to end.)
TEST(HaveState, ADirectoryNamedLikeTheHaveListSendsTheReaderToTheSecondPlace)
{
    TempDir dir;
    RunSettings rs;
    rs.start_dir = (dir.path() / "start").string();
    rs.program_dir = (dir.path() / "program").string() + "/";
    std::filesystem::create_directories(dir.path() / "start" / "MSX1Have.txt");
    std::filesystem::create_directories(dir.path() / "program");
    std::filesystem::create_directories(dir.path() / "second");
    write_file(dir.path() / "second" / "MSX1Have.txt", std::string(known_rom_name(5)) + "\n");
    set_fallback_root_for_testing((dir.path() / "second").string());
    ::testing::internal::CaptureStdout();
    load_have_state(rs);
    std::string console = ::testing::internal::GetCapturedStdout();
    set_fallback_root_for_testing("");
    EXPECT_NE(console.find("Using default log: " + (dir.path() / "second" / "MSX1Have.txt").string() + "\n"),
              std::string::npos)
        << console;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        EXPECT_EQ(rs.have_count[i], i == 5 ? 1 : 0) << i;
    }
}

}  // namespace
