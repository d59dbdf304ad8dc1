// Images inside RAR archives, end to end (the cases every kind of archive shares are in
// container_cases_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_archive.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"

namespace {

using namespace testing_support;
using rar_test::make_archive;
using rar_test::stored_entry;
using rar_test::TestEntry;

std::vector<uint8_t> rar_of(const std::vector<TestEntry>& entries) { return make_archive(entries); }

// One member that is really compressed, in the RAR 2.0 manner, so reading it has to go through the
// decoder; the entries from stored_entry hold their data as it is.
std::vector<uint8_t> compressed_rar_of(const std::string& name, const std::vector<uint8_t>& content)
{
    rar_test::Member m;
    m.name = name;
    m.content = content;
    return rar_test::make_rar20_archive({m}, false, {});
}

TEST(RarMembers, AKnownStoredCrcRenamesTheArchiveWithoutExtracting)
{
    Sandbox box;
    TestEntry entry = stored_entry("GAME.ROM", make_image(16384, 1));
    // With the CRC of entry 14 over unrelated data, the expected name can come only from the
    // header.
    entry.crc = known_crc_at(14);  // the data does not match: never read
    box.write("a.rar", rar_of({entry}));
    auto before = box.tree();
    auto result = box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(14) + ".rar")) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(RarMembers, AnUnknownStoredCrcIsExtractedAndComputed)
{
    Sandbox box;
    auto image = make_known_image(15);
    box.write("c.rar", compressed_rar_of("game.rom", image));
    TestEntry lying = stored_entry("game.rom", image);
    // This CRC is not the image's, so s.rar can be recognised as entry 15 only by unpacking the
    // member and computing the CRC from its bytes.
    lying.crc = 0x0BADF00D;
    box.write("s.rar", rar_of({lying}));
    auto before = box.tree();
    auto result = box.run({"rename"});
    // Both hold the same image: one takes the name, the other becomes a duplicate.
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(15) + ".rar")) << result.out;
    // The check does not say which of the two archives takes the name, so it holds whichever is
    // read first.
    EXPECT_TRUE(box.exists("MSX1Dupes/" + known_name_at(15) + ".rar")) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(RarMembers, NoImageMemberIsToldUnlessQuiet)
{
    Sandbox box;
    box.write("n.rar", rar_of({stored_entry("readme.txt", make_image(9000, 1))}));
    auto loud = box.run({"rename"});
    EXPECT_NE(loud.out.find("NO MSX1 ROMS found in n.rar\n"), std::string::npos);
    // The second run meets the same n.rar, which the first must have left in place for this to
    // prove anything. logmsgs sends the messages to a file, and that file is searched instead of
    // the output.
    auto quiet = box.run({"rename", "quiet", "logmsgs"});
    EXPECT_EQ(box.read_text("MSX1Msgs.txt").find("NO MSX1"), std::string::npos);
}

TEST(RarMembers, NewerAndOlderCompressionAreRefusedByName)
{
    Sandbox box;
    TestEntry newer = stored_entry("new.rom", make_image(16384, 1));
    newer.unpack_version = 29;
    // Method '3' marks the data as compressed. A stored member needs no decoder, so the version
    // would not have to matter; the bytes behind the header are in fact plain, which does no harm
    // as the member is refused before it is decoded.
    newer.method = '3';
    newer.crc = 0x12345678;
    TestEntry older = stored_entry("old.rom", make_image(16384, 2));
    older.unpack_version = 15;
    older.method = '3';
    older.crc = 0x12345679;
    // Both members share one archive, so the second message also shows that refusing the first
    // does not end the walk through the rest.
    box.write("v.rar", rar_of({newer, older}));
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("Error reading v.rar ... skipping\nCannot process RAR3 format for new.rom\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Error reading v.rar ... skipping\nCannot process RAR 1.5 format for old.rom\n"),
              std::string::npos);
}

// The member keeps its stated 20,000 bytes: the 16,384 it yielded, then zeros.
TEST(RarMembers, AShortMemberIsLoggedAndIdentifiedWithItsStatedSize)
{
    Sandbox box;
    auto image = make_image(16384, 4);
    TestEntry entry = stored_entry("short.rom", image);
    entry.unpacked_size = 20000;  // stored data holds only 16,384 bytes
    // A made-up CRC that fits neither the 16,384 bytes nor the padded image, so the CRC expected
    // in the scan has to be computed from the data.
    entry.crc = 0x22222222;
    box.write("s.rar", rar_of({entry}));
    auto result = box.run({"scan"});
    EXPECT_EQ(box.read_text("Zarn_RAR.txt"), "unrar: error unpacking s.rar\n");
    EXPECT_NE(result.out.find("unrar: error unpacking s.rar\n"), std::string::npos);
    // The expected CRC runs over all 20,000 bytes: the 16,384 of the image and 3,616 zeros. A CRC
    // of the image alone would differ.
    std::vector<uint8_t> padded(20000, 0);
    std::copy(image.begin(), image.end(), padded.begin());
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(padded), "s"));
}

TEST(RarMembers, RealArchivesOfTheNewerAndOlderFormatsAreRefusedPerMember)
{
    std::filesystem::path fixtures = ZARN_SHARED_FIXTURES;
    // The samples are kept outside the test, so a host without them skips the case instead of
    // failing it.
    if (!std::filesystem::exists(fixtures / "rar")) {
        GTEST_SKIP() << "the shared sample archives are not here: " << fixtures;
    }
    Sandbox box;
    // The members are a sound file and a text: let the extension list take them.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.wav\n");
    // The copies get short names, and these are what the messages below quote.
    std::filesystem::copy_file(fixtures / "rar/jr_BoatModernEnglish-regular-unpack30.rar", box.collection() / "new.rar");
    std::filesystem::copy_file(fixtures / "rar/jr_BoatModernEnglish-regular-unpack15-win.rar", box.collection() / "old.rar");
    std::filesystem::copy_file(fixtures / "rar/jr_BoatModernEnglish-regular-unpack20.rar", box.collection() / "v20.rar");
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("Error reading new.rar ... skipping\nCannot process RAR3 format for BoatModernEnglish.wav\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Error reading old.rar ... skipping\nCannot process RAR 1.5 format for BoatModernEnglish.wav\n"),
              std::string::npos);
    // The RAR 2.0 member decodes: it is no cartridge image, so it fails the header test.
    EXPECT_NE(result.out.find("NOT in MSX1 Format --> v20.rar\n"), std::string::npos);
}

}  // namespace
