// rename with dirs: the pattern directories are made once per run and images go into
// the directory of the first pattern that picks their name.
#include <gtest/gtest.h>

#include "romdata/known_rom_table.h"
#include "support/platform_forms.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

// The first entry whose name holds `piece`.
int entry_with(const std::string& piece)
{
    // Goes from the lowest index up, so the result is the same on each run; callers assert that it
    // is not -1 before using it.
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        if (std::string(known_rom_name(i)).find(piece) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

TEST(Dirs, ImagesGoIntoThePatternDirectoryWithThePatternExtension)
{
    int konami = entry_with("(Konami)");
    int ascii = entry_with("(ASCII)");
    ASSERT_GE(konami, 0);
    ASSERT_GE(ascii, 0);
    Sandbox box;
    // The two lines differ on purpose: the first uses a backslash and gives an extension, the
    // second uses a slash and gives none. Both must become nested folders, and an image without a
    // pattern extension ends in .rom. The CRLF line ends must not get into folder names or
    // extensions.
    box.write_program_file("ZarnInfo.cfg",
                           "[MSX1]\r\n(Konami):Konami\\Games;mx1\r\n(ASCII):Ascii/Soft\r\n");
    box.write("k.ROM", make_known_image(konami, 16384, 1));
    box.write("a.ROM", make_known_image(ascii, 16384, 2));
    // Entry 0 is expected to match neither pattern and so to land directly in MSX1Ren.
    box.write("other.rom", make_known_image(0, 16384, 3));
    auto before = box.tree();
    auto result = box.run({"rename", "dirs"});
    EXPECT_TRUE(box.exists("MSX1Ren/Konami/Games/" + known_name_at(konami) + ".mx1")) << result.out;
    EXPECT_TRUE(box.exists("MSX1Ren/Ascii/Soft/" + known_name_at(ascii) + ".rom"));
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(0) + ".rom"));
    EXPECT_NE(result.out.find(native_path("Creating Konami/Games/")), std::string::npos) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// The pattern * would pick any name, so a missing All folder can only come from the mode. Move
// also keeps the file's own name, x.rom.
TEST(Dirs, MoveAndListMakeNoPatternDirectories)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n*:All\n");
    box.write("x.rom", make_known_image(0));
    box.run({"move", "dirs"});
    EXPECT_TRUE(box.exists("MSX1Ren/x.rom"));
    EXPECT_FALSE(box.exists("MSX1Ren/All"));

    Sandbox listing;
    listing.write_program_file("ZarnInfo.cfg", "[MSX1]\n*:All\n");
    listing.write("x.rom", make_known_image(0));
    listing.run({"list", "dirs"});
    // A list run makes not even the target folder, let alone one for a pattern.
    EXPECT_FALSE(listing.exists("MSX1Ren"));
}

TEST(Dirs, ExcludedEntriesLeaveTheMissList)
{
    // Exclude every entry whose name starts with a digit: a letter class of the digits.
    int excluded = 0;
    // Counts by the same rule as the pattern below, the first character being a digit; each
    // comparison adds 0 or 1.
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        char first = known_rom_name(i)[0];
        excluded += first >= '0' && first <= '9';
    }
    // With nothing excluded, the counts below would be right even if exclusion did not work.
    ASSERT_GT(excluded, 0);
    for (bool old_format : {false, true}) {
        Sandbox box;
        box.write_program_file("ZarnInfo.cfg", "[MSX1]\n*0123456789:Numbers;;N\n");
        std::vector<std::string> args{"list"};
        if (old_format) {
            args.push_back("oldformat");
        }
        box.run(args);
        std::string miss = box.read_text("MSX1Miss.txt");
        // Excluded entries leave the total as well as the missing count. With 10 entries and 3
        // excluded, the heading says 7 of 7; only the old format adds the 3.
        std::string known = std::to_string(KNOWN_ROM_COUNT - excluded);
        std::string expected = old_format ? " You are missing " + known + " of " + known +
                                                " known MSX1 0.999.3 BETA (ROMS) (" + std::to_string(excluded) + " excluded)\n\n"
                                          : " You are missing " + known + " of " + known + " known MSX1 ROMS (0.999.3 BETA)\n\n";
        EXPECT_EQ(miss.substr(0, expected.size()), expected);
        // One line for each missing entry, plus the heading and the blank line after it: 7 missing
        // entries make 9 line ends.
        EXPECT_EQ(std::count(miss.begin(), miss.end(), '\n'), KNOWN_ROM_COUNT - excluded + 2);
    }
}

}  // namespace
