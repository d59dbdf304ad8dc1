// Moves on a real FAT file system (an image made by mkfs.vfat, mounted through fusefat):
// case-folding names, no RENAME_NOREPLACE, no hard links. Mounted both without and with
// use_ino, because without it FUSE hands one file different inode numbers under different
// spellings, and the same-file road must not depend on inode numbers.
#include "folder_fixture.h"
#include "platform/file_system.h"
#include "platform/file_system_testing.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::MoveResult;
using platform::testing::MoveRoad;
using platform_test::names_in;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

bool tool_found(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Why FAT cannot be tested here, or "" when it can.
std::string fat_unavailable()
{
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "/dev/fuse is missing or not accessible";
    }
    for (const char* tool : {"mkfs.vfat", "fusefat", "fusermount"}) {
        if (!tool_found(tool)) {
            return std::string(tool) + " not found (packages dosfstools, fusefat, fuse)";
        }
    }
    return "";
}

// A FAT image in the scratch folder, mounted for the life of the object; made afresh
// unless `reuse` asks for the one an earlier mount left.
class FatMount {
public:
    FatMount(const ScratchFolder& scratch, const std::string& options, bool reuse = false)
        : image_(scratch.at("fat.img")), mount_point_(scratch.at("mnt"))
    {
        mkdir(mount_point_.c_str(), 0755);
        if (!reuse) {
            int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ftruncate(fd, 8 << 20) != 0) {
                error_ = "cannot create the image";
            }
            if (fd >= 0) close(fd);
            if (error_.empty() && std::system(("mkfs.vfat " + image_ + " >/dev/null 2>&1").c_str()) != 0) {
                error_ = "mkfs.vfat failed";
            }
        }
        if (error_.empty()
            && std::system(("fusefat -o " + options + " " + image_ + " " + mount_point_ + " >/dev/null 2>&1").c_str()) != 0) {
            error_ = "fusefat could not mount the image";
        }
        if (error_.empty() && platform_test::same_device(mount_point_, scratch.path)) {
            error_ = "the image did not show up at the mount point";
        }
        mounted_ = error_.empty();
    }
    ~FatMount()
    {
        if (mounted_) {
            int ignored = std::system(("fusermount -u " + mount_point_ + " >/dev/null 2>&1").c_str());
            (void)ignored;
        }
    }
    const std::string& error() const { return error_; }
    std::string at(const std::string& name) const { return mount_point_ + "/" + name; }
    const std::string& path() const { return mount_point_; }

private:
    std::string image_;
    std::string mount_point_;
    std::string error_;
    bool mounted_ = false;
};

class FatMoves : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string why = fat_unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << "FAT tests skipped: " << why;
        }
        scratch_ = std::make_unique<ScratchFolder>("/tmp");
        fat_ = std::make_unique<FatMount>(*scratch_, GetParam());
        if (!fat_->error().empty()) {
            GTEST_SKIP() << "FAT tests skipped: " << fat_->error();
        }
        platform::testing::reset_move_hooks();
    }
    void TearDown() override
    {
        fat_.reset();  // unmount before the scratch folder goes
        scratch_.reset();
    }

    std::unique_ptr<ScratchFolder> scratch_;
    std::unique_ptr<FatMount> fat_;
};

// With no hook set, the file system itself refuses RENAME_NOREPLACE and hard links, so the
// placeholder road is the one that moves.
TEST_P(FatMoves, TakesThePlaceholderRoad)
{
    write_file(fat_->at("b.rom"), "bee");
    EXPECT_EQ(platform::move_file(fat_->at("b.rom"), fat_->at("Zanac.rom")), MoveResult::MOVED);
    EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::PLACEHOLDER);
    EXPECT_FALSE(platform::testing::last_move_used_temporary_name());
    EXPECT_EQ(names_in(fat_->path()), std::set<std::string>{"Zanac.rom"});
    EXPECT_EQ(read_file(fat_->at("Zanac.rom")), "bee");
}

// "a.rom" and "A.ROM" are one file here: the case-only change is made (through a
// temporary name) and the file keeps its bytes.
TEST_P(FatMoves, CaseOnlyChangeOfOneFile)
{
    const std::string bytes = platform_test::pattern_bytes(50000, 7);
    write_file(fat_->at("a.rom"), bytes);
    EXPECT_EQ(platform::move_file(fat_->at("a.rom"), fat_->at("A.ROM")), MoveResult::MOVED);
    EXPECT_TRUE(platform::testing::last_move_used_temporary_name());
    EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::PLACEHOLDER);
    EXPECT_EQ(names_in(fat_->path()), std::set<std::string>{"A.ROM"});
    EXPECT_EQ(read_file(fat_->at("A.ROM")), bytes);

    // With bare names from inside the folder, as the program moves files.
    std::string start;
    ASSERT_TRUE(platform::get_current_directory(start));
    ASSERT_TRUE(platform::set_current_directory(fat_->path()));
    MoveResult result = platform::move_file("A.ROM", "a.Rom");
    ASSERT_TRUE(platform::set_current_directory(start));
    EXPECT_EQ(result, MoveResult::MOVED);
    EXPECT_EQ(names_in(fat_->path()), std::set<std::string>{"a.Rom"});
    EXPECT_EQ(read_file(fat_->at("a.Rom")), bytes);
}

// "X.ROM" is taken by the existing "x.rom", a different file: every road must see that,
// on the file system itself and when arriving from another one.
TEST_P(FatMoves, CollidingSpellingOfAnotherFileIsNotReplaced)
{
    write_file(fat_->at("x.rom"), "resident");
    write_file(fat_->at("other.rom"), "newcomer");
    write_file(scratch_->at("outside.rom"), "from ext4");

    EXPECT_EQ(platform::move_file(fat_->at("other.rom"), fat_->at("X.ROM")), MoveResult::EXISTS);
    EXPECT_EQ(platform::move_file(scratch_->at("outside.rom"), fat_->at("X.ROM")), MoveResult::EXISTS);
    EXPECT_EQ(names_in(fat_->path()), (std::set<std::string>{"other.rom", "x.rom"}));
    EXPECT_EQ(read_file(fat_->at("x.rom")), "resident");
    EXPECT_EQ(read_file(fat_->at("other.rom")), "newcomer");
    EXPECT_EQ(read_file(scratch_->at("outside.rom")), "from ext4");
}

TEST_P(FatMoves, CrossDeviceMoveOntoFat)
{
    const std::string bytes = platform_test::pattern_bytes(100000, 8);
    write_file(scratch_->at("game.rom"), bytes);
    EXPECT_EQ(platform::move_file(scratch_->at("game.rom"), fat_->at("Game.rom")), MoveResult::MOVED);
    EXPECT_EQ(platform::testing::last_move_road(), MoveRoad::CROSS_DEVICE_COPY);
    EXPECT_EQ(read_file(fat_->at("Game.rom")), bytes);
    EXPECT_FALSE(platform_test::name_exists(scratch_->at("game.rom")));
}

INSTANTIATE_TEST_SUITE_P(FuseFat, FatMoves, ::testing::Values("rw+", "rw+,use_ino"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "rw+" ? "plain" : "use_ino";
                         });

// A file system mounted read-only refuses every move (EROFS) and nothing changes.
TEST(FatReadOnly, MovesAreDenied)
{
    std::string why = fat_unavailable();
    if (!why.empty()) {
        GTEST_SKIP() << "FAT tests skipped: " << why;
    }
    ScratchFolder scratch("/tmp");
    {
        FatMount writable(scratch, "rw+");
        if (!writable.error().empty()) {
            GTEST_SKIP() << "FAT tests skipped: " << writable.error();
        }
        write_file(writable.at("game.rom"), "read only");
    }
    FatMount fat(scratch, "ro", true);
    ASSERT_EQ(fat.error(), "");
    write_file(scratch.at("outside.rom"), "outside");

    EXPECT_EQ(platform::move_file(fat.at("game.rom"), fat.at("other.rom")), MoveResult::DENIED);
    EXPECT_EQ(platform::move_file(fat.at("game.rom"), fat.at("GAME.ROM")), MoveResult::DENIED);
    EXPECT_EQ(platform::move_file(fat.at("game.rom"), scratch.at("moved.rom")), MoveResult::DENIED);
    EXPECT_EQ(platform::move_file(scratch.at("outside.rom"), fat.at("outside.rom")), MoveResult::DENIED);
    EXPECT_EQ(names_in(fat.path()), std::set<std::string>{"game.rom"});
    EXPECT_EQ(read_file(fat.at("game.rom")), "read only");
    EXPECT_EQ(read_file(scratch.at("outside.rom")), "outside");
    EXPECT_FALSE(platform_test::name_exists(scratch.at("moved.rom")));
}

}  // namespace
