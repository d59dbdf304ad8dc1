// Directory creation, the current directory and the way back to a saved one, and the
// program's own path.
#include "folder_fixture.h"
#include "platform/file_system.h"
#include "support/soft_file_limit.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform_test::ScratchFolder;
using platform_test::write_file;

bool is_directory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(CreateDirectory, OneLevelWithAnExistingDirectoryCountingAsSuccess)
{
    ScratchFolder folder;
    write_file(folder.at("taken"), "keep me");
    mkdir(folder.at("real").c_str(), 0755);
    ASSERT_EQ(symlink("real", folder.at("linked").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", folder.at("dangling").c_str()), 0);

    struct Case {
        const char* name;
        bool answer;
    };
    const Case cases[] = {
        {"new", true},
        {"new", true},            // now existing: still success
        {"new/", true},           // trailing separator
        {"real", true},
        {"linked", true},         // leads to a directory
        {"taken", false},         // a file of that name
        {"dangling", false},      // a link to nothing is no directory
        {"missing/child", false}, // one level only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::create_directory(folder.at(c.name)), c.answer);
    }
    EXPECT_TRUE(is_directory(folder.at("new")));
    EXPECT_EQ(platform_test::read_file(folder.at("taken")), "keep me");
    EXPECT_FALSE(platform_test::name_exists(folder.at("missing")));
    EXPECT_FALSE(platform::create_directory(""));
}

TEST(RemoveFile, AnswersWhetherTheFileWent)
{
    ScratchFolder folder;
    write_file(folder.at("partial.txt"), "x");
    EXPECT_TRUE(platform::remove_file(folder.at("partial.txt")));
    EXPECT_FALSE(platform_test::name_exists(folder.at("partial.txt")));
    EXPECT_FALSE(platform::remove_file(folder.at("partial.txt")));
}

// Every test here puts the current directory back where it found it.
class CurrentDirectory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::get_current_directory(start_)); }
    void TearDown() override { EXPECT_EQ(chdir(start_.c_str()), 0); }
    std::string start_;
};

TEST_F(CurrentDirectory, RoundTrip)
{
    ScratchFolder folder;
    mkdir(folder.at("sub").c_str(), 0755);
    write_file(folder.at("file"), "");
    char* canonical = realpath(folder.path.c_str(), nullptr);
    ASSERT_NE(canonical, nullptr);
    std::string expected = canonical;
    free(canonical);

    ASSERT_TRUE(platform::set_current_directory(folder.path));
    std::string now;
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, expected);

    // A relative step, as the walk takes into each subdirectory, and back.
    ASSERT_TRUE(platform::set_current_directory("./sub"));
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, expected + "/sub");
    ASSERT_TRUE(platform::set_current_directory(expected));

    // Failures leave the current directory alone.
    EXPECT_FALSE(platform::set_current_directory(folder.at("missing")));
    EXPECT_FALSE(platform::set_current_directory(folder.at("file")));
    EXPECT_FALSE(platform::set_current_directory(""));
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, expected);
}

// Paths have no fixed limit: a tree deeper than PATH_MAX characters can be left and
// entered again by its absolute path, as a walk does after every subdirectory.
TEST_F(CurrentDirectory, PathsLongerThanTheSystemLimit)
{
    ScratchFolder folder;
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    const std::string level(200, 'd');
    const int depth = PATH_MAX / 200 + 3;
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
        ASSERT_EQ(chdir(level.c_str()), 0);
    }
    std::string deep;
    ASSERT_TRUE(platform::get_current_directory(deep));
    EXPECT_GT(deep.size(), static_cast<size_t>(PATH_MAX));

    ASSERT_TRUE(platform::set_current_directory("/"));
    EXPECT_TRUE(platform::set_current_directory(deep));
    std::string now;
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, deep);

    // Doubled separators must not turn a later piece into an absolute path.
    std::string doubled = deep;
    doubled.replace(doubled.rfind('/'), 1, "//");
    ASSERT_TRUE(platform::set_current_directory("/"));
    EXPECT_TRUE(platform::set_current_directory(doubled));
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, deep);

    // A long path whose last level is missing fails and leaves the directory alone.
    ASSERT_TRUE(platform::set_current_directory("/"));
    EXPECT_FALSE(platform::set_current_directory(deep + "/missing"));
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_EQ(now, "/");

    // The tree is too deep for a path-based removal: climb out level by level.
    ASSERT_TRUE(platform::set_current_directory(deep));
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(level.c_str()), 0);
    }
}

size_t open_handles()
{
    return platform_test::names_in("/proc/self/fd").size();
}

// A walk saves the directory it is in before each step down and returns to it after. At
// every depth, also past PATH_MAX and after the layer has stopped keeping handles (it
// then keeps paths), the way back leads to the directory that was saved; the saved
// directories leave room for the files opened at the bottom, and leave no handle open.
TEST_F(CurrentDirectory, SavedDirectoriesLeadBackAtAnyDepth)
{
    // More levels than the lowered limit has handles, and a path past PATH_MAX.
    const std::string level(40, 'd');
    const int depth = PATH_MAX / 41 + 10;
    for (bool few_handles : {false, true}) {
        SCOPED_TRACE(few_handles ? "handles for a few levels only" : "handles as the system allows");
        ScratchFolder folder;
        ASSERT_TRUE(platform::set_current_directory(folder.path));
        std::optional<testing_support::SoftFileLimit> limit;
        if (few_handles) {
            limit.emplace(80);
        }
        const size_t handles_before = open_handles();
        std::vector<platform::SavedDirectoryHandle> saved;
        std::vector<std::string> paths;
        for (int i = 0; i < depth; ++i) {
            std::string here;
            ASSERT_TRUE(platform::get_current_directory(here));
            paths.push_back(here);
            saved.push_back(platform::remember_current_directory());
            ASSERT_TRUE(saved.back());
            ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
            ASSERT_TRUE(platform::set_current_directory("./" + level));
        }
        std::vector<int> files;
        for (int i = 0; i < 8; ++i) {
            files.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));
            EXPECT_GE(files.back(), 0) << "file " << i << " at the bottom";
        }
        for (int fd : files) {
            close(fd);
        }
        for (int i = depth - 1; i >= 0; --i) {
            ASSERT_TRUE(platform::return_to_directory(*saved[i])) << "level " << i;
            std::string now;
            ASSERT_TRUE(platform::get_current_directory(now));
            EXPECT_EQ(now, paths[i]) << "level " << i;
            saved.pop_back();
        }
        EXPECT_EQ(open_handles(), handles_before);
        // The tree is too deep for a path-based removal: climb out level by level.
        ASSERT_TRUE(platform::set_current_directory(paths.back() + "/" + level));
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(chdir(".."), 0);
            ASSERT_EQ(rmdir(level.c_str()), 0);
        }
    }
}

TEST(ProgramPath, IsTheRunningExecutable)
{
    std::string path;
    ASSERT_TRUE(platform::get_program_path(path));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    struct stat reported {}, running {};
    ASSERT_EQ(stat(path.c_str(), &reported), 0);
    ASSERT_EQ(stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(reported.st_dev, running.st_dev);
    EXPECT_EQ(reported.st_ino, running.st_ino);
}

}  // namespace
