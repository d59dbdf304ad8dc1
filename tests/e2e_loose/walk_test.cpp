// The walk: which subdirectories are entered, the scanning and skipping lines, markers.
#include <gtest/gtest.h>

#include <optional>

#include "support/images.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"
#include "support/text_count.h"

#ifndef _WIN32
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/soft_file_limit.h"
#endif

namespace {

using namespace testing_support;

#ifndef _WIN32
// Chains deeper than the path limit, made through directory handles and walked with few
// file handles: POSIX's own (Windows keeps its path limit, and the walk no handles).
struct ChainFile {
    int depth;  // 0: in the chain's first folder
    std::string name;
    std::vector<uint8_t> bytes;
};

// A chain of `depth` nested folders named `level` in folder `root`, with files put at
// chosen depths. Made through directory handles, as its deepest paths are longer than
// the system's limit.
void make_chain(const std::filesystem::path& root, const std::string& level, int depth,
                const std::vector<ChainFile>& files)
{
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(mkdirat(dir, level.c_str(), 0755), 0);
        int inner = openat(dir, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(dir);
        ASSERT_GE(inner, 0);
        dir = inner;
        for (const auto& file : files) {
            if (file.depth == i) {
                int fd = openat(dir, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(write(fd, file.bytes.data(), file.bytes.size()), static_cast<ssize_t>(file.bytes.size()));
                close(fd);
            }
        }
    }
    close(dir);
}
#endif

TEST(Walk, WithoutRecursionSubdirectoriesAreNeitherEnteredNorAnnounced)
{
    Sandbox box;
    box.write("sub/a.rom", make_image(8192, 1));
    auto result = box.run({"scan"});
    EXPECT_EQ(result.out.find(native_path("Scanning ./sub")), std::string::npos);
    EXPECT_FALSE(box.exists("MSX1Scan.txt"));
}

TEST(Walk, RecursionEntersSubdirectoriesDepthFirstWithRelativeScanningLines)
{
    Sandbox box;
    box.write("a/inner/x.rom", make_image(8192, 1));
    box.write("b/y.rom", make_image(8192, 2));
    box.write("top.rom", make_image(8192, 3));
    auto result = box.run({"scand"});
    size_t a = result.out.find(native_path("Scanning ./a/*.rom.mx1\n"));
    size_t inner = result.out.find(native_path("Scanning ./inner/*.rom.mx1\n"));
    size_t b = result.out.find(native_path("Scanning ./b/*.rom.mx1\n"));
    ASSERT_NE(a, std::string::npos) << result.out;
    ASSERT_NE(inner, std::string::npos) << result.out;
    ASSERT_NE(b, std::string::npos) << result.out;
    EXPECT_LT(a, inner);
    EXPECT_LT(inner, b);
    // The listing is kept in the start directory, whatever directory the image is in.
    std::string listing = box.read_text("MSX1Scan.txt");
    EXPECT_EQ(count_of(listing, "\n"), 3u);
    EXPECT_NE(listing.find(" x\""), std::string::npos);
}

TEST(Walk, HiddenAndLinkedDirectoriesAreNeverEntered)
{
    Sandbox box;
    box.write(".hidden/x.rom", make_image(8192, 1));
    hide(box.collection() / ".hidden");
    box.write("real/y.rom", make_image(8192, 2));
    std::error_code no_links;  // wine makes no directory symbolic links: then only the rest
    std::filesystem::create_directory_symlink(box.collection() / "real", box.collection() / "link", no_links);
    box.write(".hiddenfile.rom", make_image(8192, 3));
    hide(box.collection() / ".hiddenfile.rom");
    auto result = box.run({"scand"});
    EXPECT_EQ(result.out.find(native_path("hidden/")), std::string::npos);
    EXPECT_EQ(result.out.find(native_path("./link")), std::string::npos);
    std::string listing = box.read_text("MSX1Scan.txt");
    EXPECT_EQ(count_of(listing, "\n"), 2u) << listing;  // y and the hidden file
    EXPECT_NE(listing.find(" .hiddenfile\""), std::string::npos);
}

TEST(Walk, ANoscanMarkerStopsTheWalkBelowASubdirectoryOnly)
{
    for (const char* marker : {"_noscan.Zarn", "_noscan.ZarnMSX1"}) {
        Sandbox box;
        box.write("skip/" + std::string(marker), "");
        box.write("skip/deeper/x.rom", make_image(8192, 1));
        box.write("keep/y.rom", make_image(8192, 2));
        box.write(std::string(marker), "");  // at the start: no effect
        box.write("z.rom", make_image(8192, 3));
        auto result = box.run({"scand"});
        SCOPED_TRACE(marker);
        EXPECT_NE(result.out.find(native_path("Scanning ./skip/*.rom.mx1\nSkipping ./skip (noscan file found)\n")),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(result.out.find("deeper"), std::string::npos);
        EXPECT_EQ(count_of(box.read_text("MSX1Scan.txt"), "\n"), 2u);
    }
}

TEST(Walk, AnUnreadableSubdirectoryIsPassedOverAndTheRunEndsWhereItStarted)
{
    ZARN_POSIX_ONLY("permission bits and an unprivileged user");
    Sandbox box;
    box.write("locked/x.rom", make_image(8192, 1));
    box.write("open/y.rom", make_image(8192, 2));
    std::filesystem::permissions(box.collection() / "locked", std::filesystem::perms::none);
    // Root reads every directory, so the run is made as an unprivileged user.
    auto result = box.run_unprivileged({"scand"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find(native_path("Scanning ./locked/*.rom.mx1\n")), std::string::npos) << result.out;
    EXPECT_EQ(count_of(box.read_text("MSX1Scan.txt"), "\n"), 1u);
}

#ifndef _WIN32
// A chain deeper than the path limit: the walk reaches its bottom, and on the way back
// every level is current again when the files after its subfolder come up, the start
// folder last. Run once as the system allows and once with so few file handles that the
// walk keeps its ways back as paths below the first levels.
TEST(Walk, AChainDeeperThanThePathLimitIsWalkedToTheBottomAndBack)
{
    const std::string level(40, 'd');
    const int depth = PATH_MAX / 41 + 20;
    for (bool few_handles : {false, true}) {
        SCOPED_TRACE(few_handles ? "few file handles" : "file handles as the system allows");
        Sandbox box;
        // Names after the folder's in byte order, so they come up once the walk is back.
        make_chain(box.collection(), level, depth,
                   {{depth - 1, "bottom.rom", make_image(8192, 1)}, {depth / 2, "zmiddle.rom", make_image(8192, 2)}});
        box.write("ztop.rom", make_image(8192, 3));
        std::optional<SoftFileLimit> limit;
        if (few_handles) {
            limit.emplace(96);
        }
        auto result = box.run({"scand"});
        limit.reset();
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(count_of(result.out, "Scanning ./" + level + "/*.rom.mx1\n"), static_cast<size_t>(depth));
        std::string listing = box.read_text("MSX1Scan.txt");
        EXPECT_EQ(count_of(listing, "\n"), 3u) << listing;
        for (const std::string name : {"bottom", "zmiddle", "ztop"}) {
            EXPECT_NE(listing.find(" " + name + "\""), std::string::npos) << name;
            EXPECT_EQ(result.out.find("Cannot open " + name), std::string::npos) << name;
        }
    }
}

#endif

}  // namespace
