// Images inside ZIP archives, end to end: which archives rename runs move, what list and
// scan runs see, and how damaged archives are refused (the cases every kind of archive
// shares are in container_cases_test.cpp).
#include <gtest/gtest.h>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;

// Leaves the stored CRC and the method number alone; tests that need a false CRC or an unsupported
// method set them on the result before zipping it.
TestMember member(const std::string& name, const Bytes& data, bool deflate = true)
{
    TestMember m;
    m.name = name;
    m.data = data;
    m.deflate = deflate;
    return m;
}

Bytes zip_of(std::vector<TestMember> members)
{
    TestArchive archive;
    archive.members = std::move(members);
    return build_zip(archive);
}

TEST(ZipMembers, AnArchiveWithOneKnownImageTakesItsName)
{
    // Runs once with the member stored and once deflated, since the name must not depend on how
    // the member is packed.
    for (bool deflate : {false, true}) {
        Sandbox box;
        box.write("stuff.zip", zip_of({member("GAME.ROM", make_known_image(12), deflate)}));
        auto before = box.tree();
        auto result = box.run({"rename"});
        EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(12) + ".zip")) << result.out;
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

TEST(ZipMembers, AnUnknownStoredCrcIsReadAndComputed)
{
    // The directory's CRC is not in the table: the member is read and, in a rename run,
    // identified by the stored CRC; a wrong stored CRC therefore names nothing.
    Sandbox box;
    auto image = make_known_image(12);
    TestMember m = member("GAME.ROM", image);
    box.write("good.zip", zip_of({m}));
    // The same member is zipped again with nothing but its stored CRC changed, so the different
    // fate of the two archives can come from that value alone. The data is still a known image,
    // yet lying.zip keeps its name.
    m.crc = 0x12345678;
    box.write("lying.zip", zip_of({m}));
    box.run({"rename"});
    EXPECT_TRUE(box.exists("MSX1Ren/" + known_name_at(12) + ".zip"));
    EXPECT_TRUE(box.exists("lying.zip"));
}

TEST(ZipMembers, SeveralImagesOrAProgramKeepAnArchiveInPlace)
{
    struct Case {
        std::vector<TestMember> members;
        std::string message;
    };
    // The third case expects no message: a program without any image is passed over silently,
    // while a text file alone is reported as holding no ROMs.
    const std::vector<Case> cases = {
        {{member("a.rom", make_known_image(1)), member("b.rom", make_known_image(2))},
         "Multiple ROMS found in x.zip ... skipping\n"},
        {{member("a.rom", make_known_image(1)), member("emu.exe", make_image(9000, 3))},
         "Please don't rename emulator distros ... skipping x.zip\n"},
        {{member("emu.exe", make_image(9000, 3))}, ""},
        {{member("readme.txt", make_image(9000, 3))}, "NO MSX1 ROMS found in x.zip\n"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        box.write("x.zip", zip_of(c.members));
        auto result = box.run({"rename"});
        SCOPED_TRACE(c.message);
        EXPECT_TRUE(box.exists("x.zip"));
        EXPECT_FALSE(box.exists("MSX1Ren/" + known_name_at(1) + ".zip"));
        // Looks for all three lines in each case, so an unwanted message fails the test as surely
        // as a missing one. With two known images, for example, "Multiple ROMS" must be there and
        // the other two must not.
        for (const char* line : {"Multiple ROMS", "Please don't", "NO MSX1 ROMS"}) {
            bool wanted = c.message.find(line) != std::string::npos;
            EXPECT_EQ(result.out.find(line) != std::string::npos, wanted) << result.out;
        }
        // Searching for an empty text would succeed on any output and prove nothing.
        if (!c.message.empty()) {
            EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        }
    }
}

TEST(ZipMembers, ADamagedMemberIsReportedAndLoggedAndTheWalkGoesOn)
{
    Sandbox box;
    TestMember bad = member("bad.rom", make_image(16384, 4));
    bad.method = 9;  // not supported
    box.write("a.zip", zip_of({bad}));
    box.write("b.rom", make_image(16384, 5));
    auto result = box.run({"scan"});
    // Searched for as one piece, so the three console lines must follow each other directly and in
    // this order. The log below words the same failure differently, in a single line.
    EXPECT_NE(result.out.find("Error in zipfile a.zip\nThe format of this zipfile is not supported, please recompress it\n"
                              "Error reading a.zip ... skipping\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(box.read_text("Zarn_ZIP.txt"), "Error in zipfile a.zip: Compression method unsupported\n");
    // The scan line of b.rom ends in its name and a quote; finding it shows that the run went on
    // past the archive it could not read.
    EXPECT_NE(box.read_text("MSX1Scan.txt").find(" b\""), std::string::npos);

    // The sandbox still holds the first run's log, so a doubled entry shows that quiet stops
    // console output while logging goes on, and that the log is appended to.
    auto quiet = box.run({"scan", "quiet"});
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(box.read_text("Zarn_ZIP.txt"), "Error in zipfile a.zip: Compression method unsupported\n"
                                        "Error in zipfile a.zip: Compression method unsupported\n");
}

TEST(ZipMembers, AListRunTrustsAKnownStoredCrcWithoutReading)
{
    Sandbox box;
    TestMember known = member("k.rom", make_image(16384, 6));
    known.crc = known_crc_at(3);  // data does not match: not noticed, never read
    box.write("k.zip", zip_of({known}));
    box.run({"list"});
    EXPECT_NE(box.read_text("MSX1Have.txt").find(known_name_at(3)), std::string::npos);
    // Decoding the member would have exposed the mismatch and logged it, so the missing log agrees
    // with the image having been named from the directory alone.
    EXPECT_FALSE(box.exists("Zarn_ZIP.txt"));
}

TEST(ZipMembers, AScanRunComputesAndTestsTheHeader)
{
    Sandbox box;
    auto noheader = make_image(16384, 7);
    // An MSX cartridge starts with the letters AB. Overwriting the A leaves an image of valid size
    // without a header, and the console names the archive n.zip, not the member n.rom.
    noheader[0] = 'Z';
    box.write("n.zip", zip_of({member("n.rom", noheader)}));
    auto result = box.run({"scan"});
    EXPECT_NE(result.out.find("NOT in MSX1 Format --> n.zip\n"), std::string::npos);
}

}  // namespace
