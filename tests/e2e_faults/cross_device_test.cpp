// Moves to another file system, made by the built program: "MSX1Ren" (and "MSX1Dupes")
// are links to folders under /dev/shm, so every move is a real copy across devices. The
// copy must be whole before the source goes, and must never replace a file over there.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "e2e_faults/other_device.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using fault_test::OtherDeviceFolder;
using fault_test::whole_tree;

// The entry of the known table that both tests use. The image and the expected target name must
// come from the same entry, or the copy would be looked for under the wrong name.
constexpr int ENTRY = 3;

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CrossDevice, TheImageIsCopiedWholeAndTheSourceGoesOnlyThen)
{
    Sandbox box;
    OtherDeviceFolder other(box.root());
    if (!other.unusable().empty()) {
        GTEST_SKIP() << other.unusable();
    }
    // The link must stand before the run starts, so that the program finds "MSX1Ren" already
    // leading to the other device.
    fs::create_directory_symlink(other.path(), box.collection() / "MSX1Ren");
    auto image = make_known_image(ENTRY, 65536);
    box.write("a.rom", image);
    // Taken before the run, because the source is gone afterwards and its time and mode could no
    // longer be read.
    struct stat source {};
    ASSERT_EQ(stat((box.collection() / "a.rom").c_str(), &source), 0);
    // Covers both the sandbox and the other device, so that an image that moved across still
    // counts as present at the end.
    auto before = whole_tree(box, other);
    auto result = box.run({"rename"});

    fs::path copy = other.path() / (known_name_at(ENTRY) + ".rom");
    EXPECT_TRUE(read_file(copy) == text(image)) << result.out;
    EXPECT_FALSE(box.exists("a.rom"));
    struct stat moved {};
    ASSERT_EQ(stat(copy.c_str(), &moved), 0);
    EXPECT_EQ(moved.st_mtim.tv_sec, source.st_mtim.tv_sec) << "the copy keeps the time a rename keeps";
    EXPECT_EQ(moved.st_mode & 0777, source.st_mode & 0777);
    // The one file is the copy itself.
    EXPECT_EQ(box.tree(other.path()).size(), 1u) << "no temporary or placeholder left over there";
    EXPECT_TRUE(nothing_lost(before, whole_tree(box, other)));
}

// The name is taken in both folders, so the image is refused twice: the clash in "MSX1Ren" sends
// it to "MSX1Dupes", and the clash there leads to a numbered name.
TEST(CrossDevice, FilesOverThereAreNeverReplaced)
{
    Sandbox box;
    OtherDeviceFolder other(box.root());
    if (!other.unusable().empty()) {
        GTEST_SKIP() << other.unusable();
    }
    std::string name = known_name_at(ENTRY);
    // Two subfolders let one folder on the other device serve as the target of both links.
    fs::create_directories(other.path() / "ren");
    fs::create_directories(other.path() / "dupes");
    write_file(other.path() / "ren" / (name + ".rom"), make_image(16384, 7));
    write_file(other.path() / "dupes" / (name + ".rom"), make_image(16384, 8));
    fs::create_directory_symlink(other.path() / "ren", box.collection() / "MSX1Ren");
    fs::create_directory_symlink(other.path() / "dupes", box.collection() / "MSX1Dupes");
    auto image = make_known_image(ENTRY);
    box.write("a.rom", image);
    auto before = whole_tree(box, other);
    auto result = box.run({"rename"});

    EXPECT_NE(result.out.find("File MSX1Ren/" + name + ".rom already exists (Original: a.rom)\n"), std::string::npos)
        << result.out;
    // Numbering starts by putting a digit in place of the last character, so ".rom" becomes
    // ".ro0".
    EXPECT_TRUE(read_file(other.path() / "dupes" / (name + ".ro0")) == text(image)) << "the next free numbered name";
    EXPECT_FALSE(box.exists("a.rom"));
    EXPECT_TRUE(nothing_lost(before, whole_tree(box, other)));
}

}  // namespace
