// --torrentzip when a step of packing fails: a full disk (a file-size limit stands for
// it), a folder that takes no new file, the scratch files a killed run leaves, a target
// that a second copy finds taken. The source is never touched until its archive is named,
// no scratch file is left, and each failure is reported once.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/zip/torrentzip_writer.h"
#include "support/held_images.h"
#include "support/images.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;

constexpr int ENTRY = 3;

std::string name_of(int entry) { return known_name_at(entry); }

Bytes image_bytes(uint32_t seed = 1) { return make_known_image(ENTRY, 16384, seed); }

Bytes torrentzip_of(const std::string& member, const Bytes& data)
{
    Bytes archive;
    EXPECT_TRUE(build_torrentzip(member, data.data(), data.size(), archive));
    return archive;
}

Bytes bytes_of_text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A write that fails part-way (a file-size limit stands for a full disk) leaves the source
// as it was, removes the partial archive and is reported once; the run goes on.
TEST(TorrentZipPack, AFailedWriteLeavesTheSourceAndNoPartialArchive)
{
    ZARN_POSIX_ONLY("a file-size limit");
    Sandbox box;
    Bytes big = make_known_image(ENTRY, 65536, 7);  // random bytes: the archive is larger
    box.write("a.rom", big);
    auto before = box.tree();
    auto result = box.run_with_file_size_limit({"rename", "--torrentzip"}, 40000);
    std::string line = "Cannot pack a.rom as " + native_path("MSX1Ren/" + name_of(ENTRY) + ".zip") + "\n";
    size_t first = result.out.find(line);
    EXPECT_NE(first, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(line, first + 1), std::string::npos) << "reported once";
    EXPECT_TRUE(box.exists("a.rom"));
    EXPECT_FALSE(box.exists("MSX1Ren/" + name_of(ENTRY) + ".zip"));
    EXPECT_TRUE(no_scratch_left(box));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// Where the target folder takes no new file, nothing is packed and nothing is lost.
TEST(TorrentZipPack, AReadOnlyTargetFolderLeavesTheSource)
{
    ZARN_POSIX_ONLY("permission bits");
    Sandbox box;
    box.write("a.rom", image_bytes());
    std::filesystem::create_directories(box.collection() / "MSX1Ren");
    std::filesystem::permissions(box.collection() / "MSX1Ren", std::filesystem::perms::owner_write |
                                                                   std::filesystem::perms::group_write |
                                                                   std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename", "--torrentzip"});
    EXPECT_TRUE(box.exists("a.rom")) << result.out;
    EXPECT_FALSE(box.exists("MSX1Ren/" + name_of(ENTRY) + ".zip"));
    EXPECT_TRUE(no_scratch_left(box));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// A killed run leaves at most a scratch file beside the target (the source is removed
// only after the archive has its name). The next run removes it before its walk (a
// temporary file of the program outlives no run) and packs as usual.
TEST(TorrentZipPack, AScratchFileOfAKilledRunIsClearedByTheNextRun)
{
    Sandbox box;
    box.write("a.rom", image_bytes());
    std::string archive = "MSX1Ren/" + name_of(ENTRY) + ".zip";
    auto before = images_held(box);  // the scratch file holds no image of the user's
    const std::string leftover = "half-written archive of a killed run";
    box.write(archive + ".zarn-pack-0", leftover);
    auto result = box.run({"rename", "--torrentzip"});
    EXPECT_EQ(bytes_of_text(box.read(archive)), torrentzip_of(name_of(ENTRY) + ".rom", image_bytes())) << result.out;
    EXPECT_FALSE(box.exists(archive + ".zarn-pack-0"));
    EXPECT_FALSE(box.exists(archive + ".zarn-pack-1"));
    EXPECT_FALSE(box.exists("a.rom"));
    EXPECT_TRUE(no_image_lost(before, box));
}

}  // namespace
