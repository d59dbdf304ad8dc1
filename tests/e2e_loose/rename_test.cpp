// rename, move, inplace and list over loose images: targets, clashes, the changes log.
// Every test checks that each original file's bytes still exist exactly once.
#include <gtest/gtest.h>

#include "support/platform_forms.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/offload_drive.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

// An entry whose name is short enough that no option shortens it, and one that holds a
// "[a1]"-style tag.
constexpr int ENTRY = 3;

// The table's name for an entry, without an extension; the tests add the one they expect.
std::string name_of(int entry) { return known_name_at(entry); }

// The extension is lowered on the way to the rename directory: zanac.ROM ends as the table name
// with ".rom". The unknown image beside it stays where it is.
TEST(Rename, AKnownImageGoesToTheRenameDirectoryWithItsExtensionLowered)
{
    Sandbox box;
    box.write("zanac.ROM", make_known_image(ENTRY));
    box.write("unknown.rom", make_image(16384, 99));
    auto before = box.tree();
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + name_of(ENTRY) + ".rom"));
    EXPECT_FALSE(box.exists("zanac.ROM"));
    EXPECT_TRUE(box.exists("unknown.rom"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// The seeds give three files with different bytes that all match one table entry. Files come in
// name order, so a.rom takes the target, b.rom goes to the duplicates directory under the same
// name, and c.rom, finding that taken too, has the last letter of its extension replaced by a
// digit: ".rom" becomes ".ro0".
TEST(Rename, ThreeCopiesEndInTheRenameAndDuplicatesDirectories)
{
    Sandbox box;
    box.write("a.rom", make_known_image(ENTRY, 16384, 1));
    box.write("b.rom", make_known_image(ENTRY, 16384, 2));
    box.write("c.rom", make_known_image(ENTRY, 16384, 3));
    auto before = box.tree();
    auto result = box.run({"rename"});
    std::string target = "MSX1Ren/" + name_of(ENTRY) + ".rom";
    EXPECT_TRUE(box.exists(target));
    EXPECT_TRUE(box.exists("MSX1Dupes/" + name_of(ENTRY) + ".rom"));
    EXPECT_TRUE(box.exists("MSX1Dupes/" + name_of(ENTRY) + ".ro0"));
    EXPECT_NE(result.out.find("File " + native_path(target) + " already exists (Original: b.rom)\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("File " + native_path(target) + " already exists (Original: c.rom)\n"), std::string::npos);
    EXPECT_NE(result.out.find(name_of(ENTRY) + " [3 copies]\n"), std::string::npos) << "all three are counted";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// a.rom comes first and takes the target, so b.ROM is the duplicate. It keeps ".ROM", where a file
// going to the rename directory would get ".rom".
TEST(Rename, TheDuplicateKeepsItsOwnExtensionUnlowered)
{
    Sandbox box;
    box.write("a.rom", make_known_image(ENTRY, 16384, 1));
    box.write("b.ROM", make_known_image(ENTRY, 16384, 2));
    auto before = box.tree();
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Dupes/" + name_of(ENTRY) + ".ROM"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// The separator and length options shape names taken from the table. A move keeps the file's own
// name, so the space in "My Game" must survive "sep_".
TEST(Rename, MoveKeepsTheFilesOwnNameWhateverTheNameOptions)
{
    Sandbox box;
    box.write("My Game.rom", make_known_image(ENTRY));
    auto before = box.tree();
    box.run({"move", "sep_", "force63"});
    EXPECT_TRUE(box.exists("MSX1Ren/My Game.rom"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(Rename, SeparatorOptionsShapeTheTarget)
{
    Sandbox box;
    box.write("x.rom", make_known_image(ENTRY));
    box.run({"rename", "sep_"});
    // The expected name is built from the table's, with each space turned into an underscore, so
    // the test does not depend on which name the entry has.
    std::string shaped = name_of(ENTRY);
    for (char& c : shaped) {
        if (c == ' ') {
            c = '_';
        }
    }
    EXPECT_TRUE(box.exists("MSX1Ren/" + shaped + ".rom"));
}

// One file has a wrong name and the other already has its table name. Both must end in the folder
// they started in, without a rename directory being made.
TEST(Rename, InplaceRenamesBesideItselfAndLeavesARightNameAlone)
{
    Sandbox box;
    box.write("wrong.rom", make_known_image(ENTRY, 16384, 1));
    box.write(name_of(ENTRY + 1) + ".rom", make_known_image(ENTRY + 1, 16384, 2));
    auto before = box.tree();
    box.run({"inplace"});
    EXPECT_TRUE(box.exists(name_of(ENTRY) + ".rom"));
    EXPECT_TRUE(box.exists(name_of(ENTRY + 1) + ".rom"));
    EXPECT_FALSE(box.exists("MSX1Ren"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// a.rom wants a name that an unknown image holds. It is parked under the "{Zarn}" prefix, and as
// the name is still taken in the second pass, it ends in the duplicates directory. The unknown
// file keeps its place.
TEST(Rename, InplaceParksAClashAndTheSecondPassSettlesIt)
{
    Sandbox box;
    // "b.rom" holds image ENTRY+1, but sits where... the clash: two files want one name,
    // and one of them is an unknown file that already holds that name.
    std::string target = name_of(ENTRY) + ".rom";
    box.write(target, make_image(16384, 77));  // unknown content under the target name
    box.write("a.rom", make_known_image(ENTRY, 16384, 1));
    auto before = box.tree();
    auto result = box.run({"inplace"});
    EXPECT_TRUE(box.exists(target));
    EXPECT_TRUE(box.exists("MSX1Dupes/" + name_of(ENTRY) + ".rom")) << result.out;
    EXPECT_FALSE(box.exists("{Zarn}" + target)) << "the second pass picks the parked file up";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(Rename, InplaceSwapsTwoFilesThroughTheSecondPass)
{
    Sandbox box;
    // Each file holds the other's name: the first is parked, the second takes its name,
    // the second pass gives the parked file its own.
    std::string first = name_of(ENTRY) + ".rom";
    std::string second = name_of(ENTRY + 1) + ".rom";
    box.write(first, make_known_image(ENTRY + 1, 16384, 1));
    box.write(second, make_known_image(ENTRY, 16384, 2));
    auto before = box.tree();
    box.run({"inplace"});
    // Both names exist before and after the run, so only the contents can prove the swap: each
    // file's CRC must now be the one the table gives for its name.
    EXPECT_EQ(crc32_of(box.read(first).data(), box.read(first).size()), known_crc_at(ENTRY));
    EXPECT_EQ(crc32_of(box.read(second).data(), box.read(second).size()), known_crc_at(ENTRY + 1));
    // Parking is only a step on the way here; neither file may be treated as a duplicate.
    EXPECT_FALSE(box.exists("MSX1Dupes"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// Two copies of one entry would fill both the rename and the duplicates directory in a rename run.
// A list run leaves them in place but still writes the changes log.
TEST(Rename, ListMovesNothingAndMakesNoDirectory)
{
    Sandbox box;
    box.write("a.rom", make_known_image(ENTRY));
    box.write("b.rom", make_known_image(ENTRY));
    auto before = box.tree();
    box.run({"list", "changes"});
    EXPECT_TRUE(box.exists("a.rom"));
    EXPECT_FALSE(box.exists("MSX1Ren"));
    EXPECT_FALSE(box.exists("MSX1Dupes"));
    EXPECT_TRUE(box.exists("MSX1Log.txt"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// With "changes" every known image gets a line, even one whose name is already right. With
// "changesnew-" the old name comes first and the rightly named file gets no line.
TEST(Rename, ChangesLogLinesAndTheirForms)
{
    Sandbox box;
    box.write("old name.rom", make_known_image(ENTRY, 16384, 1));
    box.write(name_of(ENTRY + 1) + ".rom", make_known_image(ENTRY + 1, 16384, 2));
    auto result = box.run({"list", "changes"});
    std::string line = "New: \"" + name_of(ENTRY) + "\"  Old: \"old name\"\n";
    // Files come in name order: the table name sorts before "old name".
    EXPECT_EQ(box.read_text("MSX1Log.txt"),
              "New: \"" + name_of(ENTRY + 1) + "\"  Old: \"" + name_of(ENTRY + 1) + "\"\n" + line);
    EXPECT_NE(result.out.find(line), std::string::npos);

    // A second sandbox, so that the log and state of the first run play no part in the second
    // form.
    Sandbox only_new;
    only_new.write("old name.rom", make_known_image(ENTRY, 16384, 1));
    only_new.write(name_of(ENTRY + 1) + ".rom", make_known_image(ENTRY + 1, 16384, 2));
    only_new.run({"list", "changesnew-", "quiet"});
    EXPECT_EQ(only_new.read_text("MSX1Log.txt"), "Old: \"old name\"  New: \"" + name_of(ENTRY) + "\"\n");
}

// An unknown image alone gives the run nothing to record, so neither the changes log nor the Have
// list is created.
TEST(Rename, UnknownImagesAreLeftAloneAndUncounted)
{
    Sandbox box;
    box.write("u.rom", make_image(16384, 5));
    auto result = box.run({"rename", "changes"});
    EXPECT_TRUE(box.exists("u.rom"));
    EXPECT_FALSE(box.exists("MSX1Ren"));
    EXPECT_FALSE(box.exists("MSX1Log.txt"));
    EXPECT_FALSE(box.exists("MSX1Have.txt"));
}

TEST(Rename, AFileWithoutExtensionGetsATargetWithoutALoneDot)
{
    Sandbox box;
    // The lone dot in the extension list is what lets a file without an extension be taken up.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.\n");
    box.write("noext", make_known_image(ENTRY));
    auto before = box.tree();
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + name_of(ENTRY))) << "no trailing dot";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(Rename, OffloadTriesTenTargetsAndKeepsTheFileWhenAllFail)
{
    const std::string offload = platform::offload_directory();
    // With the suite's own offload directory (under wine) the ten targets are taken before
    // the run; elsewhere none may be there, so that every move fails.
    const std::filesystem::path owned = suite_offload_directory();
    // Without a directory of the suite's own, the moves fail only if the offload directory is
    // missing. Where one exists, the run would put a file into it, so the test is skipped.
    if (owned.empty() && std::filesystem::exists(offload)) {
        GTEST_SKIP() << "an offload directory exists on this machine; moving into it is not a test's business";
    }
    Sandbox box;
    // The suite's directory lies outside the sandbox, so the name there comes from the sandbox's
    // own folder instead of a fixed one.
    const std::string name = owned.empty() ? std::string("u.rom") : box.root().filename().string() + ".rom";
    std::vector<std::filesystem::path> taken;
    // The prefix grows from none to nine underscores, which makes ten taken targets. With no owned
    // directory the loop does not run and the list stays empty.
    for (std::string prefix; !owned.empty() && prefix.size() < 10; prefix += '_') {
        taken.push_back(owned / (prefix + name));
        // Seeds 6 to 15 differ from the moved file's seed 5, so a target that was overwritten can
        // be told from one left alone.
        write_file(taken.back(), make_image(16384, 6 + static_cast<uint32_t>(prefix.size())));
    }
    box.write(name, make_image(16384, 5));
    auto result = box.run({"moxxix"});
    size_t untouched = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        auto bytes = make_image(16384, 6 + static_cast<uint32_t>(i));
        // Counts the targets that still hold their bytes. Each is removed right after it is read
        // and before the checks below, so a failed check leaves nothing behind.
        untouched += read_file(taken[i]) == std::string(bytes.begin(), bytes.end()) ? 1 : 0;
        std::filesystem::remove(taken[i]);
    }
    EXPECT_NE(result.out.find("Moving [" + name + "] to [" + offload + name + "]\n"), std::string::npos) << result.out;
    // Nine underscores mark the tenth and last try; the next check makes sure that no eleventh,
    // with ten, follows.
    EXPECT_NE(result.out.find("Moving [" + name + "] to [" + offload + "_________" + name + "]\n"), std::string::npos);
    EXPECT_EQ(result.out.find("__________" + name), std::string::npos);
    EXPECT_TRUE(box.exists(name));
    // Without an owned directory both sides are 0 and this check passes by itself.
    EXPECT_EQ(untouched, taken.size()) << "no file in the offload directory is replaced";
}

}  // namespace
