// The walk: which subdirectories are entered, the scanning and skipping lines, markers.
#include <gtest/gtest.h>

#include "support/platform_forms.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

size_t count_of(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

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

}  // namespace
