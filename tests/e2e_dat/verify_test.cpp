// --verify: a CRC match counts only when the image's size and SHA-1 are the entry's, for
// loose images and archive members alike, against a DAT and against the built-in table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "archive/rar/rar_test_archive.h"
#include "dat_text.h"
#include "romdata/known_rom_table.h"
#include "romdata/sha1.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/native_forms.h"
#include "support/report_reader.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "support/temp_dir.h"
#include "support/text_count.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;
using dat_test::Game;


// Builds the complete message line, line end included. One `crc` serves for image and entry,
// because the message arises only when the two agree; `shown` is the name that `put` answers for
// the image.
std::string mismatch_line(const std::string& shown, uint32_t crc, const std::string& entry)
{
    char digits[16];
    // Eight lower-case hex digits, padded with zeros: 0x1a2b becomes "00001a2b". With the
    // terminator that takes 9 of the 16 bytes.
    std::snprintf(digits, sizeof digits, "%08x", crc);
    return shown + ": CRC-32 " + digits + " matches " + entry + ", but its size or SHA-1 differs\n";
}

// The trace in the twin test prints these as numbers: 0 is LOOSE, 1 is ZIP, 2 is RAR.
enum class Container { LOOSE, ZIP, RAR };

// Puts `image` into the collection as "game.rom", or as the member "inside.rom" of
// "game.zip" or "game.rar"; answers the name a message gives it.
std::string put(const Sandbox& box, Container container, const std::vector<uint8_t>& image)
{
    switch (container) {
    case Container::LOOSE:
        box.write("game.rom", image);
        return "game.rom";
    case Container::ZIP:
        box.write("game.zip", one_member_zip(deflated("inside.rom", image)));
        return "inside.rom";
    case Container::RAR:
        box.write("game.rar", rar_test::make_archive({rar_test::stored_entry("inside.rom", image)}));
        return "inside.rom";
    }
    // Reached only for a value outside the enumerators, as each case above returns.
    return "";
}

// Runs each of the two twins through the three containers, six sandboxes in all. In each, list and
// rename must refuse the twin with --verify, and a last run without it must accept the same file.
TEST(Verify, ACrcTwinOfADatEntryIsUnknownWhereverItLies)
{
    const Game game = {"Alpha Quest (1985) (Test)", "alpha.rom", dat_test::image(1)};
    struct Fault {
        const char* what;
        std::vector<uint8_t> twin;
    };
    // The first twin can be told from the entry by its SHA-1 alone, the second by its size
    // already, so both comparisons are exercised.
    const Fault faults[] = {
        {"same size, other SHA-1", dat_test::crc_twin(game.image)},
        {"other size", dat_test::crc_twin(game.image, 32768)},
    };
    for (Container container : {Container::LOOSE, Container::ZIP, Container::RAR}) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(fault.what) + " in container " + std::to_string(static_cast<int>(container)));
            // Guards the premise: if the CRCs differed, the twin would be plainly unknown and no
            // mismatch line could be expected.
            ASSERT_EQ(crc32_of(fault.twin), crc32_of(game.image));
            Sandbox box;
            std::string dat = (box.root() / "set.dat").string();
            write_file(dat, dat_test::dat_xml({game}));
            std::string shown = put(box, container, fault.twin);
            // Taken once the image is in place and before any run, so that the check after the
            // rename shows the refused twin survived.
            auto before = box.tree();

            auto listed = box.run({"list", "nodb", "--dat", dat, "--verify"});
            EXPECT_TRUE(holds(listed.out, mismatch_line(shown, crc32_of(game.image), game.name))) << listed.out;
            auto renamed = box.run({"rename", "nodb", "--dat", dat, "--verify"});
            EXPECT_EQ(renamed.exit_code, 0);
            EXPECT_TRUE(holds(renamed.out, mismatch_line(shown, crc32_of(game.image), game.name))) << renamed.out;
            EXPECT_TRUE(holds(renamed.out, "You are missing 1 of 1 known")) << renamed.out;
            EXPECT_FALSE(box.exists("MSX1Ren")) << "nothing renamed";
            EXPECT_TRUE(nothing_lost(before, box.tree()));

            // Last, as it leaves a Have list behind.
            auto trusting = box.run({"list", "nodb", "--dat", dat});
            // Same sandbox, same DAT, only --verify left out: the count goes from 0 to 1 of 1, so
            // the refusals above come from the flag and not from an unreadable image or DAT.
            EXPECT_TRUE(holds(trusting.out, "You have 1 of 1 known")) << "the CRC alone takes it: " << trusting.out;
        }
    }
}

TEST(Verify, TheRealImageIsConfirmedAndAnEntryWithoutSha1IsTakenByItsCrc)
{
    // The two flags after the image say whether the entry gives a size and a SHA-1. Alpha has both
    // by default, Beta only the size, Gamma neither, so Gamma can be matched by nothing but its
    // CRC.
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Beta (1986)", "beta.rom", dat_test::image(2), true, false},
        {"Gamma (1987)", "gamma.rom", dat_test::image(3), false, false},
    };
    Sandbox box;
    std::string dat = (box.root() / "set.dat").string();
    write_file(dat, dat_test::dat_xml(games));
    box.write("a.zip", one_member_zip(deflated("a.rom", games[0].image)));
    box.write("b.rar", rar_test::make_archive({rar_test::stored_entry("b.rom", games[1].image)}));
    box.write("c.rom", games[2].image);
    // Beta's entry gives a size but no SHA-1: a twin of another size is refused by it.
    box.write("d.rom", dat_test::crc_twin(games[1].image, 8192));
    auto before = box.tree();
    auto result = box.run({"rename", "--dat", dat, "--verify"});
    // An archive is renamed as a whole after the entry its member matched and keeps its own
    // extension: a.zip becomes "Alpha (1985).zip", though the member is a .rom.
    EXPECT_TRUE(box.exists("MSX1Ren/Alpha (1985).zip")) << result.out;
    EXPECT_TRUE(box.exists("MSX1Ren/Beta (1986).rar")) << result.out;
    EXPECT_TRUE(box.exists("MSX1Ren/Gamma (1987).rom")) << result.out;
    EXPECT_TRUE(holds(result.out, mismatch_line("d.rom", crc32_of(games[1].image), "Beta (1986)"))) << result.out;
    EXPECT_TRUE(box.exists("d.rom"));
    // The rename moves files, so the two trees can't be compared for equality; what must hold is
    // that no content has vanished.
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

// Covers the reverse of a CRC twin: here the bytes have an unknown CRC and only the archive's own
// record names a known one.
TEST(Verify, AnArchivesStoredCrcIsNotTakenOnTrust)
{
    Sandbox box;
    // The directory claims a known image's CRC for bytes that are not it.
    TestMember lying = stored("game.rom", make_image(16384, 5));
    // Overwrites the CRC after the member is built, so the data stay as they were and only the
    // record is false. The RAR below claims entry 4 rather than 3, so that the two archives count
    // as two different entries in the last run.
    lying.crc = known_crc_at(3);
    box.write("z.zip", one_member_zip(lying));
    rar_test::TestEntry lying_rar = rar_test::stored_entry("game.rom", make_image(16384, 6));
    lying_rar.crc = known_crc_at(4);
    box.write("r.rar", rar_test::make_archive({lying_rar}));
    auto verified = box.run({"list", "nodb", "--verify"});
    EXPECT_FALSE(holds(verified.out, "You have")) << "neither is known: " << verified.out;
    // With --verify the CRC comes from the bytes themselves. It leads to no entry, so there is
    // none to differ from and no mismatch line is due; the images are simply unknown.
    EXPECT_FALSE(holds(verified.out, "but its size or SHA-1 differs")) << "their own CRCs match nothing";
    auto trusting = box.run({"list", "nodb"});
    // Without --verify the recorded CRCs decide, and both archives count as known.
    EXPECT_TRUE(holds(trusting.out, "You have 2 of ")) << trusting.out;
}

TEST(Verify, TheBuiltInTablesSizesAndSha1sDecide)
{
    // One table row with a size and SHA-1 and one without; a negative index means that no such row
    // was found, hence the two assertions before the index is used.
    int detailed = dat_test::builtin_entry(true);
    int bare = dat_test::builtin_entry(false);
    ASSERT_GE(detailed, 0);
    ASSERT_GE(bare, 0) << "the rows from no software list have no size or SHA-1";
    uint32_t size = KNOWN_ROM_DETAILS[detailed].size;
    Sandbox box;
    // Has the entry's CRC and its size, so only the SHA-1 can give it away.
    box.write("same size.rom", make_known_image(detailed, size));
    // Picks a size that is certain to differ from the entry's: an entry of 16384 bytes gets a
    // 32768-byte image, one of any other size, say 32768, gets 16384.
    box.write("other size.rom", make_known_image(detailed, size == 16384 ? 32768 : 16384, 2));
    box.write("bare.rom", make_known_image(bare));
    auto before = box.tree();
    auto result = box.run({"rename", "--verify"});
    for (const char* file : {"same size.rom", "other size.rom"}) {
        // Both files were forged to the same entry, so the two expected lines differ only in the
        // file name.
        EXPECT_TRUE(holds(result.out, mismatch_line(file, known_crc_at(detailed), known_name_at(detailed))))
            << result.out;
        EXPECT_TRUE(box.exists(file));
    }
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(bare) + ".rom")) << "taken by its CRC: " << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));

    // Unknown in every mode: scannew lists what it refuses.
    Sandbox scanned;
    scanned.write("x.rom", make_known_image(detailed, size));
    scanned.run({"scannew", "--verify"});
    // Compares the whole file, so the refused image must be listed exactly once and with nothing
    // else; its line carries the name without the extension.
    EXPECT_EQ(scanned.read("MSX1Scan.txt"), native_text(scan_line(known_crc_at(detailed), "x")));
    Sandbox trusted;
    trusted.write("x.rom", make_known_image(detailed, size));
    trusted.run({"scannew"});
    EXPECT_FALSE(trusted.exists("MSX1Scan.txt")) << "without --verify the CRC is enough";
}

}  // namespace

namespace {

// (The built-in table's mappers in the report: tests/e2e_dryrun/report_test.cpp.)
TEST(Verify, TheReportGivesTheSha1AndWhatVerifyingFound)
{
    // Alpha can be confirmed in full, Beta only by size and CRC. With a twin of Alpha as the third
    // file, the report shows the outcomes known, known by CRC and mismatch, in the order a, b, c.
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Beta (1986)", "beta.rom", dat_test::image(2), true, false},
    };
    Sandbox box;
    std::string dat = (box.root() / "set.dat").string();
    write_file(dat, dat_test::dat_xml(games));
    box.write("a.rom", games[0].image);
    box.write("b.zip", one_member_zip(deflated("b.rom", games[1].image)));
    box.write("c.rom", dat_test::crc_twin(games[0].image));
    auto result = box.run({"list", "--dat", dat, "--verify", "--report", "report.csv"});
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "report.csv", rows)) << result.out;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["status"], "known");
    EXPECT_EQ(rows[0]["sha1"], sha1_hex_of(games[0].image.data(), games[0].image.size()));
    EXPECT_EQ(rows[0]["note"], "");
    EXPECT_EQ(rows[1]["member"], "b.rom");
    EXPECT_EQ(rows[1]["status"], "known");
    // The image is accepted, but the note tells it from a.rom, whose empty note stands for a match
    // confirmed by SHA-1.
    EXPECT_EQ(rows[1]["note"], "crc-only");
    EXPECT_EQ(rows[1]["sha1"], "") << "nothing to compare it with";
    EXPECT_EQ(rows[2]["status"], "mismatch") << "not a duplicate of a.rom either";
    EXPECT_EQ(rows[2]["name"], "");
    EXPECT_EQ(rows[2]["note"], "size or SHA-1 differs from Alpha (1985)");
    // The refused image is reported with the digest of its own bytes, not with the one its entry
    // gives.
    auto twin = dat_test::crc_twin(games[0].image);
    EXPECT_EQ(rows[2]["sha1"], sha1_hex_of(twin.data(), twin.size()));
}

}  // namespace

namespace {

// List and scan runs compute an image's SHA-1 while they read the next image, and write the
// image's lines once the digest is in: every output must still hold them in the walk's
// order, among the lines of the images that need no digest and of those that fail before,
// across archives and a subdirectory, up to the last image of the walk.
TEST(Verify, LinesOfImagesAwaitingTheirDigestKeepTheWalksOrder)
{
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Beta (1986)", "beta.rom", dat_test::image(2)},
    };
    const auto alpha_twin = dat_test::crc_twin(games[0].image);
    const auto beta_twin = dat_test::crc_twin(games[1].image);
    Sandbox box;
    std::string dat = (box.root() / "set.dat").string();
    write_file(dat, dat_test::dat_xml(games));
    box.write("a.rom", games[0].image);
    // A size of 100 bytes is refused before any digest is needed, so its line is ready while
    // a.rom's may still be pending. That is where the order could slip.
    box.write("b.rom", std::vector<uint8_t>(100, 0x41));
    box.write("c.rom", alpha_twin);
    // An acceptable size but all zero bytes, which fails the format check: a second way to drop
    // out without a digest, placed right after the twin c.rom.
    box.write("d.rom", std::vector<uint8_t>(16384, 0));
    box.write("e.zip", one_member_zip(deflated("e.rom", games[1].image)));
    box.write("f.zip", one_member_zip(deflated("f.rom", beta_twin)));
    box.write("sub/0.rom", std::vector<uint8_t>(100, 0x42));
    box.write("sub/g.rom", games[0].image);  // the last image of the subdirectory awaits its digest
    box.write("z.rom", beta_twin);
    const uint32_t alpha = crc32_of(games[0].image);
    const uint32_t beta = crc32_of(games[1].image);
    const std::string sub = native_path("./sub");
    // Listed in walk order, since the scan case below picks them by index: 0 is b.rom, 1 c.rom, 2
    // d.rom, 3 f.rom, 4 the step into the subdirectory, 5 0.rom and 6 z.rom.
    const std::vector<std::string> messages = {
        "Unrecognized image size in b.rom\n", mismatch_line("c.rom", alpha, "Alpha (1985)"),
        "NOT in MSX1 Format --> d.rom\n",     mismatch_line("f.rom", beta, "Beta (1986)"),
        "Scanning " + sub,                    "Unrecognized image size in 0.rom\n",
        mismatch_line("z.rom", beta, "Beta (1986)"),
    };
    // One row per file, those that failed included. The subdirectory falls between f.zip and
    // z.rom, so index 7 is sub/g.rom and index 8 z.rom.
    const std::vector<std::string> rows = {"a.rom", "b.rom", "c.rom", "d.rom", "e.zip", "f.zip",
                                           native_path("sub/0.rom"), native_path("sub/g.rom"), "z.rom"};
    auto before = box.tree();
    for (const char* mode : {"listd", "scand"}) {
        SCOPED_TRACE(mode);
        // Clears the earlier pass's report, so the rows read below can only come from this run; in
        // the first pass there is nothing to remove.
        std::filesystem::remove(box.collection() / "report.csv");
        auto result = box.run({mode, "nodb", "logmsgs", "--dat", dat, "--verify", "--report", "report.csv"});
        EXPECT_EQ(result.exit_code, 0) << result.out;
        std::vector<std::string> expected = messages;
        if (std::string(mode) == "scand") {
            // Scanning adds a line for each image with a valid format, known or not. A twin has
            // its mismatch message first and its scan line directly after, as messages[1] and then
            // "c".
            expected = {scan_line(alpha, "a"),  messages[0], messages[1], scan_line(alpha, "c"), messages[2],
                        scan_line(beta, "e"),   messages[3], scan_line(beta, "f"),  messages[4],
                        messages[5],            scan_line(alpha, "g"), messages[6], scan_line(beta, "z")};
            // The list file holds the six scan lines and no messages, and must match as a whole,
            // whereas the console output is checked only for order.
            EXPECT_EQ(box.read("MSX1Scan.txt"),
                      native_text(scan_line(alpha, "a") + scan_line(alpha, "c") + scan_line(beta, "e") +
                                  scan_line(beta, "f") + scan_line(alpha, "g") + scan_line(beta, "z")));
            std::filesystem::remove(box.collection() / "MSX1Scan.txt");
        }
        std::string missing;
        EXPECT_TRUE(holds_in_order(result.out, expected, missing)) << "not in order: " << missing << "\n" << result.out;
        const std::string log = box.read_text("MSX1Msgs.txt");
        EXPECT_TRUE(holds_in_order(log, expected, missing)) << "not in order in the messages log: " << missing << "\n"
                                                            << log;
        std::filesystem::remove(box.collection() / "MSX1Msgs.txt");
        std::vector<ReportRecord> records;
        ASSERT_TRUE(read_report(box.collection() / "report.csv", records)) << result.out;
        ASSERT_EQ(records.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(records[i]["path"], rows[i]) << "row " << i;
        }
        EXPECT_EQ(records[0]["sha1"], sha1_hex_of(games[0].image.data(), games[0].image.size()));
        EXPECT_EQ(records[2]["status"], "mismatch");
        // sub/g.rom has the bytes of a.rom, which comes first in the walk. If rows were settled as
        // digests finished, the two could swap roles.
        EXPECT_EQ(records[7]["status"], "duplicate") << "after a.rom, whatever thread made its digest";
        EXPECT_EQ(records[8]["sha1"], sha1_hex_of(beta_twin.data(), beta_twin.size()));
    }
    // The twins add nothing to the count: Alpha comes from a.rom and Beta from e.zip, which makes
    // 2 of 2.
    EXPECT_TRUE(holds(box.run({"listd", "nodb", "--dat", dat, "--verify"}).out, "You have 2 of 2 known"));
}

}  // namespace
