// Images inside 7z archives, end to end, beyond the cases every kind of archive shares
// (container_cases_test.cpp): the ZIP rules over archives that Debian's 7z made, which
// archives rename runs move, and how lying and encrypted archives are reported in
// "Zarn_7Z.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "sevenzip_test_archives.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/report_reader.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"

namespace {

using namespace testing_support;
using sevenzip_testing::Bytes;
using sevenzip_testing::make_7z;

// The archive with the stored CRC of its one member (a plain header, -mhc=off) set to
// `crc`, while its data stays as it was.
Bytes lying_about_crc(const Bytes& image, uint32_t crc)
{
    // The plain header keeps the stored CRC as readable bytes that can be searched for; with 7z's
    // default compressed header the search below would find nothing to replace.
    Bytes archive = make_7z({{"k.rom", image}}, "-mhc=off");
    uint32_t real = crc32_of(image);
    return sevenzip_testing::patch_plain_header(archive, [&](Bytes& header) {
        // 7z stores a CRC with its low byte first, so 0x11223344 is looked for as 44 33 22 11 and
        // the claimed CRC is laid out the same way.
        Bytes from = {uint8_t(real), uint8_t(real >> 8), uint8_t(real >> 16), uint8_t(real >> 24)};
        Bytes to = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
        // A failed assertion returns from the lambda alone, which must therefore return nothing.
        // It marks the test as failed, and the outer function still goes on to return an archive.
        ASSERT_TRUE(sevenzip_testing::replace_first(header, from, to));
    });
}

TEST(SevenZipMembers, AnArchiveWithOneKnownImageTakesItsNameAndKeepsItsExtension)
{
    SKIP_UNLESS_7Z();
    struct Case {
        const char* name;
        const char* settings;
    };
    // The settings vary the coder, the filter and the header, so that taking the name does not
    // hang on one way of packing. OTHER.7Z also shows that an upper-case extension ends as ".7z"
    // in the new name.
    for (const Case& c : {Case{"stuff.7z", ""}, Case{"OTHER.7Z", "-m0=PPMd -mhc=off"}, Case{"x.7z", "-mf=BCJ2"}}) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.write(c.name, make_7z({{"GAME.ROM", make_known_image(12)}}, c.settings));
        auto before = box.tree();
        // The dry run shares its sandbox with the real run and comes first: the tree must still
        // equal `before`, or the rename below would not start from the archive as written.
        auto dry = box.run({"rename", "--dry-run"});
        EXPECT_EQ(box.tree(), before) << dry.out;
        auto result = box.run({"rename"});
        EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(12) + ".7z")) << result.out;
        EXPECT_TRUE(nothing_lost(before, box.tree()));
        // The log appears when an archive cannot be read, so its absence shows that each of these
        // settings was handled without an error.
        EXPECT_FALSE(box.exists("Zarn_7Z.txt"));
    }
}

TEST(SevenZipMembers, ASecondArchiveOfTheSameImageGoesToTheDupes)
{
    SKIP_UNLESS_7Z();
    Sandbox box;
    box.write("a.7z", make_7z({{"a.rom", make_known_image(7)}}, ""));
    // BZip2 in place of the default coder makes the two archives differ as files while their
    // images are equal, so the second can count as a duplicate by its image alone, not by
    // comparing archive bytes.
    box.write("b.7z", make_7z({{"b.rom", make_known_image(7)}}, "-m0=BZip2"));
    auto before = box.tree();
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(7) + ".7z"));
    // At least one archive must have left its place. Which one took the name is left open, and the
    // check that nothing was lost covers the one set aside.
    EXPECT_FALSE(box.exists("a.7z") && box.exists("b.7z"));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(SevenZipMembers, SeveralImagesOrAProgramKeepAnArchiveInPlace)
{
    SKIP_UNLESS_7Z();
    struct Case {
        std::map<std::string, Bytes> members;
        std::string message;
    };
    // The cases pair members with the one console line they cause. A program beside a known image
    // gives the distro message, a program alone gives no message at all, and an archive with
    // neither is said to hold no ROMs.
    const std::vector<Case> cases = {
        {{{"a.rom", make_known_image(1)}, {"b.rom", make_known_image(2)}}, "Multiple ROMS found in x.7z ... skipping\n"},
        {{{"a.rom", make_known_image(1)}, {"emu.exe", make_image(9000, 3)}},
         "Please don't rename emulator distros ... skipping x.7z\n"},
        {{{"emu.exe", make_image(9000, 3)}}, ""},
        {{{"readme.txt", make_image(9000, 3)}}, "NO MSX1 ROMS found in x.7z\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Sandbox box;
        box.write("x.7z", make_7z(c.members, ""));
        auto before = box.tree();
        auto result = box.run({"rename"});
        EXPECT_TRUE(box.exists("x.7z"));
        EXPECT_FALSE(box.exists("MSX1Ren"));
        EXPECT_TRUE(nothing_lost(before, box.tree()));
        // Each of the three lines is tested both ways: for the case with emu.exe and a known
        // image, "Please don't" must appear while "Multiple ROMS" and "NO MSX1 ROMS" must not.
        for (const char* line : {"Multiple ROMS", "Please don't", "NO MSX1 ROMS"}) {
            bool wanted = c.message.find(line) != std::string::npos;
            EXPECT_EQ(result.out.find(line) != std::string::npos, wanted) << result.out;
        }
        // An empty text is found in any output, so the case without a message is left to the loop
        // above.
        if (!c.message.empty()) {
            EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        }
    }
}

TEST(SevenZipMembers, AKnownStoredCrcIsTrustedByListAndRenameRunsAndCheckedWhenDecoded)
{
    SKIP_UNLESS_7Z();
    // The header claims a known CRC its data does not have.
    const Bytes image = make_image(16384, 6);
    const Bytes archive = lying_about_crc(image, known_crc_at(3));
    {
        Sandbox box;
        box.write("k.7z", archive);
        box.run({"list"});
        // The image's own bytes do not have this name's CRC, so the name can have come from the
        // header alone.
        EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(3)), std::string::npos);
        EXPECT_FALSE(box.exists("Zarn_7Z.txt")) << "nothing was decoded";
    }
    // Both runs decode the member, unlike the plain list run above, and so meet the mismatch. The
    // trace shows the word count: 1 is scan, 2 is list with --verify.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"scan"},
                                                  std::vector<std::string>{"list", "--verify"}}) {
        SCOPED_TRACE(words.size());
        Sandbox box;
        box.write("k.7z", archive);
        auto result = box.run(words);
        EXPECT_NE(result.out.find("Error reading k.7z ... skipping\n"), std::string::npos) << result.out;
        std::string log = box.read_text("Zarn_7Z.txt");
        // One damaged archive must leave exactly one line. The text after the prefix is free apart
        // from having to mention the CRC, so the decoder's wording may change.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.rfind("Error in 7z file k.7z: ", 0), 0u) << log;
        EXPECT_NE(log.find("CRC"), std::string::npos) << log;
        EXPECT_EQ(result.out.find(known_name_at(3)), std::string::npos) << result.out;
        // The two runs write different lists, so each list is examined where it exists; neither
        // may carry the name that the header falsely claims.
        if (box.exists("MSX1Have.txt")) {
            EXPECT_EQ(box.read_text("MSX1Have.txt").find(known_name_at(3)), std::string::npos);
        }
        if (box.exists("MSX1Scan.txt")) {
            EXPECT_EQ(box.read_text("MSX1Scan.txt").find(scan_line(known_crc_at(3), "k")), std::string::npos);
        }
    }
}

TEST(SevenZipMembers, EncryptedArchivesAreReportedLoggedAndTheWalkGoesOn)
{
    SKIP_UNLESS_7Z();
    struct Case {
        const char* what;
        Bytes archive;
        std::string console;
        std::string log;
    };
    const Bytes image = make_image(16384, 4);
    // With -mhe=on the header is encrypted too, so not even the member list can be read and the
    // archive is refused as a whole. Without it the header opens and the failure comes at the
    // member, hence the different second console line.
    const std::vector<Case> cases = {
        {"encrypted header", make_7z({{"m.rom", image}}, "-pSecret -mhe=on"),
         "a.7z is encrypted, skipping\na.7z is not a 7z file\n", "Error in 7z file a.7z: Encrypted header\n"},
        {"encrypted member", make_7z({{"m.rom", image}}, "-pSecret"),
         "a.7z is encrypted, skipping\nError reading a.7z ... skipping\n", "Error in 7z file a.7z: Encrypted member\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.write("a.7z", c.archive);
        // A loose image beside the archive: its line in the scan list, which ends in the name b
        // and a quote, shows that the run did not stop at the encrypted archive.
        box.write("b.rom", make_image(16384, 5));
        auto result = box.run({"scan"});
        EXPECT_NE(result.out.find(c.console), std::string::npos) << result.out;
        EXPECT_EQ(box.read_text("Zarn_7Z.txt"), c.log);
        EXPECT_NE(box.read_text("MSX1Scan.txt").find(" b\""), std::string::npos);

        // The second run uses the same sandbox, so the log must hold the entry twice: quiet
        // silences the console but not the log, and a new run appends instead of starting the log
        // afresh.
        auto quiet = box.run({"scan", "quiet"});
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(box.read_text("Zarn_7Z.txt"), c.log + c.log);
    }
}

TEST(SevenZipMembers, TheReportNamesEachMember)
{
    SKIP_UNLESS_7Z();
    Sandbox box;
    box.write("c.7z", make_7z({{"x.rom", make_known_image(5)}, {"y.rom", make_image(16384, 9)}}, ""));
    // 200 bytes of value 7 carry no 7z signature, so the file fails at opening and has no members
    // to list.
    box.write("f.7z", Bytes(200, 7));
    auto result = box.run({"list", "--report", "report.csv"});
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "report.csv", rows)) << result.out;
    // Two member rows for c.7z and one row for f.7z as a whole. This must stop the test on a
    // mismatch, because the lines below index the rows by position.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["path"], "c.7z");
    EXPECT_EQ(rows[0]["member"], "x.rom");
    EXPECT_EQ(rows[0]["status"], "known");
    EXPECT_EQ(rows[1]["member"], "y.rom");
    EXPECT_EQ(rows[1]["status"], "unknown");
    EXPECT_EQ(rows[2]["path"], "f.7z");
    EXPECT_EQ(rows[2]["status"], "unreadable");
    EXPECT_EQ(rows[2]["note"], "not a 7z file");
}

}  // namespace
