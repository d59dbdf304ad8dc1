// Rewriting a file whole on POSIX, where the cases need the platform's own means: a write
// that fails (RLIMIT_FSIZE, in a child), symbolic links, permission bits, a folder that
// takes no new names, devices and pipes.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "folder_fixture.h"
#include "platform/replacing_file.h"

namespace {

using namespace platform_test;

constexpr uid_t NOBODY = 65534;

// Runs `action` in a child and answers its exit status (-1 when it did not exit).
int in_child(const std::function<int()>& action)
{
    pid_t child = fork();
    if (child == 0) {
        _exit(action());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// Writes `text` over `target` and answers 0 when the commit succeeded, 1 when it failed,
// 2 when the file did not open.
int rewrite(const std::string& target, const std::string& text)
{
    platform::ReplacingFile file;
    if (!file.open(target, "wb")) {
        return 2;
    }
    file.write_text(text);
    return file.commit() ? 0 : 1;
}

TEST(ReplacingFilePosix, AWriteThatFailsKeepsTheOldContents)
{
    // Writes past the limit fail with EFBIG, as on a full disk; the failure shows only when
    // the buffer goes out, at the sync before the replacement.
    ScratchFolder folder;
    write_file(folder.at("state"), "the earlier state");
    int status = in_child([&] {
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 64;
        if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        return rewrite(folder.at("state"), std::string(1000, 'n'));
    });
    EXPECT_EQ(status, 1) << "the commit answers failure";
    EXPECT_EQ(read_file(folder.at("state")), "the earlier state");
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}

TEST(ReplacingFilePosix, ALinkStaysALinkAndItsFileIsReplaced)
{
    ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.at("real").c_str(), 0755), 0);
    write_file(folder.at("real/state"), "old");
    ASSERT_EQ(symlink("real/state", folder.at("state").c_str()), 0);
    EXPECT_EQ(rewrite(folder.at("state"), "new"), 0);
    struct stat link {};
    ASSERT_EQ(lstat(folder.at("state").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(read_file(folder.at("real/state")), "new");
    EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"real", "state"}));
    EXPECT_EQ(names_in(folder.at("real")), std::set<std::string>{"state"});
}

TEST(ReplacingFilePosix, TheNewFileKeepsThePermissionBits)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    ASSERT_EQ(chmod(folder.at("state").c_str(), 0640), 0);
    EXPECT_EQ(rewrite(folder.at("state"), "new"), 0);
    struct stat info {};
    ASSERT_EQ(stat(folder.at("state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// As a plain stream would: a writable file in a folder that takes no new names is
// rewritten in place; a missing one cannot be made. Root passes every permission bit, so
// the rewrite runs as nobody.
TEST(ReplacingFilePosix, AFolderThatTakesNoNewNamesIsWrittenInPlace)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    ASSERT_EQ(chmod(folder.at("state").c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
    auto unprivileged_rewrite = [](const std::string& target) {
        return in_child([&] {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
                return 3;
            }
            return rewrite(target, "new");
        });
    };
    EXPECT_EQ(unprivileged_rewrite(folder.at("state")), 0);
    EXPECT_EQ(read_file(folder.at("state")), "new");
    EXPECT_EQ(unprivileged_rewrite(folder.at("missing")), 2);
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
}

TEST(ReplacingFilePosix, DevicesAreWrittenAndPipesNobodyReadsRefused)
{
    EXPECT_EQ(rewrite("/dev/null", "new"), 0) << "written in place, nothing made in /dev";
    struct stat device {};
    ASSERT_EQ(stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    ScratchFolder folder;
    ASSERT_EQ(mkfifo(folder.at("state").c_str(), 0644), 0);
    EXPECT_EQ(rewrite(folder.at("state"), "new"), 2) << "a plain stream would not open it either";
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}

}  // namespace
