// --torrentzip end to end: rename runs pack loose images and repack archive members as
// one-member TorrentZip archives, leave archives already in the form as they are, and
// lose nothing on any road; list runs name the ZIPs that are not in the form.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <map>

#include "archive/zip/torrentzip_writer.h"
#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_archive.h"
#include "archive/zip/zip_reader.h"
#include "container_writers.h"
#include "support/csv_reader.h"
#include "support/held_images.h"
#include "support/images.h"
#include "support/platform_forms.h"
#include "support/report_reader.h"
#include "support/sandbox.h"
#include "support/text_count.h"
#include "zip_test_writer.h"
#if ZARN_7Z
#include "sevenzip_test_archives.h"
#endif

namespace {

using namespace testing_support;

// The table entry the tests start from. Tests that need several distinct known images count up
// from it, as far as ENTRY + 4, so the table must have an entry with index 7.
constexpr int ENTRY = 3;

std::string name_of(int entry) { return known_name_at(entry); }


// Sandboxes hand files back as text; this turns them into bytes that can be compared with the
// archives built here.
Bytes bytes_of_text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Builds the expected archive with the program's own writer, so a comparison with it pins the
// member name and the image down to the last byte. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value.
Bytes torrentzip_of(const std::string& member, const Bytes& data)
{
    Bytes archive;
    EXPECT_TRUE(build_torrentzip(member, data.data(), data.size(), archive));
    return archive;
}

// A valid ZIP that is deflated but not in TorrentZip form; the list runs below give "comment" as
// the reason.
Bytes plain_zip_of(const std::string& member, const Bytes& data) { return one_member_zip(deflated(member, data)); }

Bytes rar_of(const std::string& member, const Bytes& data)
{
    rar_test::Member m;
    m.name = member;
    m.content = data;
    return rar_test::make_rar20_archive({m}, false, {});
}

// Computes the CRC-32 of a file's raw bytes, to be held against the CRC that a tree listing took
// before a run. An empty file gives 0.
uint32_t crc_of_file(const Sandbox& box, const std::string& path)
{
    std::string bytes = box.read(path);
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Images of different seeds differ in their bytes but are known as the same table entry. Two
// sources can thus compete for one name while the test can still tell whose bytes ended up where.
Bytes image_bytes(uint32_t seed = 1) { return make_known_image(ENTRY, 16384, seed); }

// Where each kind of source ends, in each renaming mode, and that the archive made is the
// writer's archive of the image under the member name the run shapes.
TEST(TorrentZipPack, EverySourceEndsAsTheArchiveOfItsImage)
{
    const Bytes image = image_bytes();
    const std::string name = name_of(ENTRY);
    struct Case {
        const char* label;
        std::string source;
        Bytes bytes;
        std::vector<std::string> words;
        std::string archive;  // where the archive ends
        std::string member;
    };
    // Renaming modes name the member after the table, dropping its folder and lowering its
    // extension: dir/GAME.MX1 becomes the known name with ".mx1". Move keeps the source's own name
    // and case, so zanac.ROM stays zanac.ROM inside zanac.zip. An archive in the right form is
    // still rebuilt when its member has another name.
    std::vector<Case> cases = {
        {"loose, rename", "zanac.ROM", image, {"rename"}, "MSX1Ren/" + name + ".zip", name + ".rom"},
        {"loose, inplace", "zanac.rom", image, {"inplace"}, name + ".zip", name + ".rom"},
        {"loose, move", "zanac.ROM", image, {"move"}, "MSX1Ren/zanac.zip", "zanac.ROM"},
        {"zip, rename", "stuff.zip", plain_zip_of("dir/GAME.MX1", image), {"rename"}, "MSX1Ren/" + name + ".zip",
         name + ".mx1"},
        {"zip under its own name, inplace", name + ".zip", plain_zip_of("GAME.ROM", image), {"inplace"},
         name + ".zip", name + ".rom"},
        {"torrentzip under another member name", "x.zip", torrentzip_of("game.rom", image), {"rename"},
         "MSX1Ren/" + name + ".zip", name + ".rom"},
        {"gzip, rename", "game.rom.gz", gzip_bytes(image), {"rename"}, "MSX1Ren/" + name + ".zip", name + ".rom"},
        {"rar, rename", "game.rar", rar_of("sub\\GAME.ROM", image), {"rename"}, "MSX1Ren/" + name + ".zip",
         name + ".rom"},
    };
#if ZARN_7Z
    // A solid block with a compressed header (7-Zip's defaults), and a stored member.
    if (sevenzip_testing::seven_zip_available()) {
        const Bytes solid = sevenzip_testing::make_7z({{"sub/GAME.ROM", image}}, "");
        const Bytes stored = sevenzip_testing::make_7z({{"GAME.MX1", image}}, "-m0=Copy");
        cases.push_back({"7z, rename", "game.7z", solid, {"rename"}, "MSX1Ren/" + name + ".zip", name + ".rom"});
        cases.push_back({"7z, inplace", "Game.7Z", stored, {"inplace"}, name + ".zip", name + ".mx1"});
        // In move mode the name comes from the archive and the extension from the member, case
        // kept: game.7z holding sub/GAME.ROM gives the member game.ROM.
        cases.push_back({"7z, move", "game.7z", solid, {"move"}, "MSX1Ren/game.zip", "game.ROM"});
    }
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // An archive that could not be built has no bytes; stopping here keeps that from looking
        // like a packing failure.
        ASSERT_FALSE(c.bytes.empty());
        Sandbox box;
        box.write(c.source, c.bytes);
        // Counts images instead of files, because packing replaces the source with an archive of
        // other bytes and a comparison of files would see the source as lost.
        auto before = images_held(box);
        std::vector<std::string> words = c.words;
        words.push_back("--torrentzip");
        auto result = box.run(words);
        ASSERT_TRUE(box.exists(c.archive)) << result.out;
        Bytes written = bytes_of_text(box.read(c.archive));
        EXPECT_EQ(written, torrentzip_of(c.member, image));
        // When a ZIP already has its final name, inplace packs it over itself, so source and
        // target are one path and must exist. In the other cases the source has to be gone.
        if (c.source != c.archive) {
            EXPECT_FALSE(box.exists(c.source));
        }
        // A RAR's image is not counted inside it; the archive's bytes above show it kept.
        if (c.source.find(".rar") == std::string::npos) {
            EXPECT_TRUE(no_image_lost(before, box));
        }
        EXPECT_TRUE(no_scratch_left(box));
    }
}

// An archive whose directory (or 7z header) states a known CRC its member does not have is
// read when packing, found unknown, and neither packed nor renamed under that name.
TEST(TorrentZipPack, AnArchiveThatLiesAboutItsMemberIsNotPacked)
{
    // Each archive claims a different entry, ENTRY to ENTRY + 2, so no two of them compete for a
    // target and a wrongly packed one shows by its own name.
    Sandbox box;
    TestMember lying;
    lying.name = "game.rom";
    lying.data = make_image(16384, 3);
    lying.crc = known_crc_at(ENTRY);
    box.write("lying.zip", one_member_zip(lying));
    rar_test::TestEntry rar_entry = rar_test::stored_entry("game.rom", make_image(16384, 4));
    rar_entry.crc = known_crc_at(ENTRY + 1);
    box.write("lying.rar", rar_test::make_archive({rar_entry}));
    const bool with_7z = kind_available(ContainerKind::SEVENZIP);
    if (with_7z) {
        Bytes lying_7z = pack_members(ContainerKind::SEVENZIP,
                                      {{"game.rom", make_image(16384, 5), std::nullopt, known_crc_at(ENTRY + 2)}});
        ASSERT_FALSE(lying_7z.empty());
        box.write("lying.7z", lying_7z);
    }
    auto before = box.tree();
    auto result = box.run({"rename", "--torrentzip"});
    EXPECT_TRUE(box.exists("lying.zip")) << result.out;
    EXPECT_TRUE(box.exists("lying.rar")) << result.out;
    // Without 7z the file was never written, so its presence has to equal `with_7z`; this one
    // check serves both kinds of build.
    EXPECT_EQ(box.exists("lying.7z"), with_7z) << result.out;
    for (int entry : {ENTRY, ENTRY + 1, ENTRY + 2}) {
        EXPECT_FALSE(box.exists("MSX1Ren/" + name_of(entry) + ".zip")) << entry;
    }
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(TorrentZipPack, AnArchiveAlreadyInTheFormIsOnlyRenamed)
{
    Sandbox box;
    // The member already has the name a rename run would give it. With another member name the
    // archive would be repacked even though its form is right.
    const std::string member = name_of(ENTRY) + ".rom";
    Bytes archive = torrentzip_of(member, image_bytes());
    box.write("stuff.zip", archive);
    auto before = box.tree();
    auto result = box.run({"rename", "--torrentzip", "--report", "r.csv"});
    EXPECT_EQ(bytes_of_text(box.read("MSX1Ren/" + name_of(ENTRY) + ".zip")), archive) << result.out;
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "r.csv", rows));
    ASSERT_EQ(rows.size(), 1u);
    // The action must begin with "moved to"; a rebuilt archive would be reported as "repack to"
    // instead. The bytes alone could not show the difference, since packing the same image again
    // gives the same archive.
    EXPECT_EQ(rows[0]["action"].rfind("moved to ", 0), 0u) << rows[0]["action"];
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(TorrentZipPack, TheReportAndTheDryRunNameThePacking)
{
    Sandbox box;
    box.write("a.rom", image_bytes());
    box.write("b.zip", plain_zip_of("b.rom", make_known_image(ENTRY + 1)));
    // Declared outside the conditional block because the checks below use it in each build.
    // Console and report show paths with the platform's own separator, hence the conversion.
    std::string c_target = native_path("MSX1Ren/" + name_of(ENTRY + 2) + ".zip");
#if ZARN_7Z
    const bool with_7z = sevenzip_testing::seven_zip_available();
    if (with_7z) {
        box.write("c.7z", sevenzip_testing::make_7z({{"c.rom", make_known_image(ENTRY + 2)}}, ""));
    }
#else
    // Keeps the later checks compiling in builds without 7z support, where they are skipped.
    const bool with_7z = false;
#endif
    auto before = box.tree();
    // The dry run says "pack" for loose files and archives alike, while the report of the real run
    // tells "pack to" from "repack to".
    auto dry = box.run({"rename", "--torrentzip", "--dry-run"});
    std::string a_target = native_path("MSX1Ren/" + name_of(ENTRY) + ".zip");
    std::string b_target = native_path("MSX1Ren/" + name_of(ENTRY + 1) + ".zip");
    EXPECT_NE(dry.out.find("pack a.rom -> " + a_target + "\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("pack b.zip -> " + b_target + "\n"), std::string::npos) << dry.out;
    if (with_7z) {
        EXPECT_NE(dry.out.find("pack c.7z -> " + c_target + "\n"), std::string::npos) << dry.out;
    }
    EXPECT_EQ(box.tree(), before) << "a dry run changes nothing";

    box.run({"rename", "--torrentzip", "--report", "r.csv"});
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "r.csv", rows));
    // Keyed by path, so the checks do not depend on the order in which the run visited the files.
    std::map<std::string, std::string> actions;
    for (ReportRecord& row : rows) {
        actions[row["path"]] = row["action"];
    }
    EXPECT_EQ(actions["a.rom"], "pack to " + a_target);
    EXPECT_EQ(actions["b.zip"], "repack to " + b_target);
    if (with_7z) {
        EXPECT_EQ(actions["c.7z"], "repack to " + c_target);
    }
}

// A second copy finds the archive's name taken: it stays as it is and is set aside (or
// parked, inplace) in its own form, a 7z whole as a 7z; the archive already there is never
// touched.
TEST(TorrentZipPack, AClashLeavesTheSecondCopyInItsOwnForm)
{
    struct Second {
        const char* source;
        Bytes bytes;
        std::string set_aside;
    };
    // The second copy is expected under the known name with its own extension, at the same
    // MSX1Dupes path for rename and inplace.
    std::vector<Second> seconds = {{"b.rom", image_bytes(2), "MSX1Dupes/" + name_of(ENTRY) + ".rom"}};
#if ZARN_7Z
    if (sevenzip_testing::seven_zip_available()) {
        seconds.push_back({"b.7z", sevenzip_testing::make_7z({{"b.rom", image_bytes(2)}}, ""),
                           "MSX1Dupes/" + name_of(ENTRY) + ".7z"});
    }
#endif
    for (const Second& second : seconds) {
        for (const char* mode : {"rename", "inplace"}) {
            SCOPED_TRACE(std::string(mode) + " " + second.source);
            ASSERT_FALSE(second.bytes.empty());
            Sandbox box;
            // The archive is expected to hold the image of seed 1, so a.rom must be the first to
            // reach the name; the second source has seed 2 and finds it taken.
            box.write("a.rom", image_bytes(1));
            box.write(second.source, second.bytes);
            auto before = images_held(box);
            auto result = box.run({mode, "--torrentzip"});
            // Rename puts the archive in MSX1Ren and inplace puts it beside the sources. The mode
            // is made a string first, because comparing two char pointers would compare addresses.
            std::string archive = std::string(mode) == "rename" ? "MSX1Ren/" : "";
            archive += name_of(ENTRY) + ".zip";
            EXPECT_EQ(bytes_of_text(box.read(archive)), torrentzip_of(name_of(ENTRY) + ".rom", image_bytes(1)))
                << result.out;
            EXPECT_FALSE(box.exists(second.source)) << result.out;
            EXPECT_EQ(bytes_of_text(box.read(second.set_aside)), second.bytes) << result.out;
            EXPECT_TRUE(no_image_lost(before, box));
            EXPECT_TRUE(no_scratch_left(box));
        }
    }
}

}  // namespace

namespace {

using namespace testing_support;

// A list run names once each ZIP of a known image that is not in the form, changes
// nothing, and tells the form in the report's torrentzip column; ZIPs in the form, ZIPs of
// unknown images and other files are not named.
TEST(TorrentZipCheckRun, ListAndScanNameEveryZipOfAKnownImageNotInTheForm)
{
    for (const char* mode : {"list", "scan"}) {
        SCOPED_TRACE(mode);
        Sandbox box;
        const Bytes image = make_known_image(ENTRY, 16384, 1);
        // Three ZIPs of known images, of which one is in the form, then two files that must stay
        // unnamed: a ZIP whose image is unknown and a known image that is no ZIP.
        box.write("good.zip", torrentzip_of("x.rom", image));
        box.write("plain.zip", plain_zip_of("x.rom", make_known_image(ENTRY + 1)));
        TestArchive two;
        two.members = {deflated("a.rom", make_known_image(ENTRY + 2)), deflated("b.rom", make_known_image(ENTRY + 3))};
        box.write("two.zip", build_zip(two));
        box.write("unknown.zip", plain_zip_of("x.rom", make_image(16384, 5)));
        box.write("loose.rom", make_known_image(ENTRY + 4));
        auto before = box.tree();
        auto result = box.run({mode, "--torrentzip", "--report", "r.csv"});
        EXPECT_EQ(count_of(result.out, "plain.zip is not in TorrentZip form (comment)\n"), 1u) << result.out;
        // Matched up to the bracket, which leaves the reason open for the archive with two
        // members.
        EXPECT_EQ(count_of(result.out, "two.zip is not in TorrentZip form ("), 1u) << result.out;
        // The total of 2 is used up by plain.zip and two.zip, so good.zip, unknown.zip and
        // loose.rom cannot have been named. It also shows that two.zip is named once, not once for
        // each member.
        EXPECT_EQ(count_of(result.out, "is not in TorrentZip form"), 2u) << result.out;

        std::string text = box.read("r.csv");
        std::vector<CsvRecord> records;
        std::string error;
        // Read as plain CSV records so that the header row is kept: the next checks need it to
        // show that torrentzip is the last column.
        ASSERT_TRUE(read_csv(text, CsvQuoting::ONLY_WHERE_NEEDED, records, error)) << error;
        ASSERT_FALSE(records.empty());
        ASSERT_EQ(records[0].back(), "torrentzip");
        std::map<std::string, std::string> verdicts;
        // Starts at 1 to pass over the header. The first field is the path and the last is the
        // verdict.
        for (size_t i = 1; i < records.size(); ++i) {
            verdicts[records[i][0]] = records[i].back();
        }
        EXPECT_EQ(verdicts["good.zip"], "yes");
        EXPECT_EQ(verdicts["plain.zip"], "no: comment");
        EXPECT_EQ(verdicts["loose.rom"], "");
        // Goes through the files from before the run instead of comparing whole trees, because the
        // run itself adds new files such as the report.
        for (const TreeFile& file : before) {
            EXPECT_TRUE(box.exists(file.path)) << file.path;
            EXPECT_EQ(crc_of_file(box, file.path), file.crc) << "a check changes no file: " << file.path;
        }
    }
}

}  // namespace
