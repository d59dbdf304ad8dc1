// Places the program may not write to. The runs go as the unprivileged user, so that
// permission bits hold (root passes them all) and the fall-back place "/" is closed as
// well: whatever cannot be moved or written stays, and nothing the user had is lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "romdata/known_rom_table.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int ENTRY = 3;
constexpr int OTHER_ENTRY = 4;

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string have_summary(int present)
{
    return "You have " + std::to_string(present) + " of " + std::to_string(KNOWN_ROM_COUNT) +
           " known MSX1 ROMS (0.999.3 BETA)\n\n";
}


void make_read_only(const fs::path& dir) { fs::permissions(dir, fs::perms(0555)); }

TEST(ReadOnly, AReadOnlyRenameDirectorySendsTheImageToTheDuplicates)
{
    Sandbox box;
    auto image = make_known_image(ENTRY);
    box.write("a.rom", image);
    fs::create_directory(box.collection() / "MSX1Ren");
    make_read_only(box.collection() / "MSX1Ren");
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename"});
    std::string name = known_name_at(ENTRY);
    EXPECT_TRUE(holds(result.out, "File MSX1Ren/" + name + ".rom already exists (Original: a.rom)\n")) << result.out;
    EXPECT_FALSE(box.exists("a.rom"));
    EXPECT_TRUE(box.read("MSX1Dupes/" + name + ".rom") == text(image));
    EXPECT_TRUE(holds(box.read_text("MSX1Have.txt"), name + "\n")) << "the image is counted";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(ReadOnly, WithTheDuplicatesDirectoryReadOnlyTooTheImageStays)
{
    Sandbox box;
    auto image = make_known_image(ENTRY);
    box.write("a.rom", image);
    for (const char* dir : {"MSX1Ren", "MSX1Dupes"}) {
        fs::create_directory(box.collection() / dir);
        make_read_only(box.collection() / dir);
    }
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename"});
    EXPECT_TRUE(holds(result.out, "Out of temp filenames!\n")) << "every numbered name was refused";
    EXPECT_TRUE(box.read("a.rom") == text(image));
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

struct ReadOnlyCollectionCase {
    const char* mode;
    int present;  // entries counted; 0: nothing, so no Have summary at all
    const char* message;
};

// The collection itself refuses every change. rename and move cannot make "MSX1Ren": the
// first image is not counted, later ones fail to move and are counted all the same;
// inplace cannot rename beside itself nor make "MSX1Dupes", so nothing is counted; list
// counts everything. Every list file is refused, in the start directory and in "/".
const ReadOnlyCollectionCase READ_ONLY_COLLECTION[] = {
    {"rename", 2, "Error creating dir: 'MSX1Ren'\n"},
    {"move", 2, "Error creating dir: 'MSX1Ren'\n"},
    {"inplace", 0, "Error creating dir: 'MSX1Dupes'\n"},
    {"list", 2, "Multiple copies of the following were found (this session):\n"},
};

TEST(ReadOnly, AReadOnlyCollectionKeepsEveryFileAndStillPrintsTheSummaries)
{
    for (const auto& c : READ_ONLY_COLLECTION) {
        SCOPED_TRACE(c.mode);
        Sandbox box;
        box.write("a.rom", make_known_image(ENTRY, 16384, 1));
        box.write("b.rom", make_known_image(OTHER_ENTRY, 16384, 2));
        box.write("c.rom", make_known_image(ENTRY, 16384, 3));
        box.write("u.rom", make_image(16384, 4));
        make_read_only(box.collection());
        auto before = box.tree();
        auto result = box.run_unprivileged({c.mode});
        EXPECT_EQ(box.tree(), before) << "every file where it was";
        EXPECT_TRUE(holds(result.out, c.message)) << result.out;
        EXPECT_TRUE(holds(result.out, "You are missing ")) << result.out;
        if (c.present > 0) {
            EXPECT_TRUE(holds(result.out, have_summary(c.present))) << result.out;
            EXPECT_EQ(box.read_program_file("ZarnMSX1.db").size(), 8u + 4u * c.present) << "the database is whole";
        } else {
            EXPECT_FALSE(holds(result.out, "You have "));
        }
        EXPECT_FALSE(holds(result.out, "Using default log")) << "the fall-back place is closed too";
    }
}

}  // namespace
