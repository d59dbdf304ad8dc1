// Exit statuses end to end: 0 when the run did what it was asked, 2 for a command line
// that asks for no run that can be made, 1 when something the run had to write or move
// could not be written or moved. The failing runs go as the unprivileged user, so that
// the fall-back place "/" is closed too and each failure stays a failure; an output file
// is made impossible by a folder of its name.
#include <gtest/gtest.h>

#include <filesystem>

#include "romdata/known_rom_table.h"
#include "support/platform_forms.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Indexes into the table of known images. The two differ, so a test that needs two images the
// program must not take for duplicates of each other uses one of each.
constexpr int ENTRY = 3;
constexpr int OTHER_ENTRY = 4;


// Gives the image for a table entry as text. Images made with different seeds still count as the
// same entry, which is how the tests below get duplicates that are not byte-for-byte copies.
std::string image_text(int entry, uint32_t seed = 1)
{
    auto bytes = make_known_image(entry, 16384, seed);
    return std::string(bytes.begin(), bytes.end());
}

// No image is put in the collection, so an empty tree afterwards means that the refused run
// created nothing. The newline on standard input answers the usage screen's wait for ENTER.
TEST(ExitStatus, CommandLinesThatAskForNoRunGiveTwo)
{
    const std::vector<std::vector<std::string>> lines = {
        {"bogus"}, {"rename", "bogus"}, {"quiet"}, {"nodb", "deep"}, {"config", "MSX2"},
        {"rename", "scan"}, {"dirs", "inplace"}, {"sep_", "nosep", "rename"}, {"--bogus"}};
    for (const auto& words : lines) {
        Sandbox box;
        // Two of the lines begin with "rename", so the trace adds the second word to tell them
        // apart.
        SCOPED_TRACE(words.front() + (words.size() > 1 ? " " + words[1] : ""));
        auto result = box.run(words, "\n");
        EXPECT_EQ(result.exit_code, 2) << result.out << result.err;
        EXPECT_TRUE(box.tree().empty());
    }
}

TEST(ExitStatus, RunsThatDidWhatTheyWereAskedGiveZero)
{
    // The first line is empty: a run without words counts as a success too.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"version"}, {"list"}, {"rename"}, {"scan"}, {"audit"}, {"messnames"}, {"rename", "changes"}};
    for (const auto& words : lines) {
        Sandbox box;
        // front() on an empty vector is undefined, hence the check before the label is taken.
        SCOPED_TRACE(words.empty() ? "no words" : words.front());
        box.write("a.rom", image_text(ENTRY));
        auto result = box.run(words, "\n");
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    }
}

// Both files are images of one entry and want the same new name. The first to be moved gets it;
// the other finds it taken and goes to MSX1Dupes, which must then hold exactly one file.
TEST(ExitStatus, ADuplicateSetAsideIsNoFailure)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    Sandbox box;
    box.write("a.rom", image_text(ENTRY, 1));
    box.write("b.rom", image_text(ENTRY, 2));
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename"});
    EXPECT_TRUE(holds(result.out, "already exists")) << result.out;
    EXPECT_EQ(box.tree(fs::path(box.collection() / "MSX1Dupes")).size(), 1u);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

struct WriteFailureCase {
    const char* what;
    std::vector<std::string> words;
    const char* blocked;  // a folder of this name in the collection takes the file's place
    int runs;             // the failing run is the last; an earlier one records the images
    int copies;           // copies of the image in the collection
};

// The last two numbers bring about the output that is to fail. MSX1DupesG.txt counts earlier runs,
// so one image needs a first run to record it and a second to find it again. MSX1DupesL.txt looks
// at a single run, so it needs two copies at once.
const WriteFailureCase WRITE_FAILURES[] = {
    {"Miss list", {"list"}, "MSX1Miss.txt", 1, 1},
    {"Have list", {"list"}, "MSX1Have.txt", 1, 1},
    {"duplicates counting earlier runs", {"list"}, "MSX1DupesG.txt", 2, 1},
    {"duplicates of this run", {"list"}, "MSX1DupesL.txt", 1, 2},
    {"scan listing", {"scan"}, "MSX1Scan.txt", 1, 1},
    {"changes log", {"rename", "changes"}, "MSX1Log.txt", 1, 1},
    {"rename folder", {"rename"}, "MSX1Ren", 1, 1},
};

TEST(ExitStatus, AnOutputThatCannotBeWrittenGivesOne)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    for (const auto& c : WRITE_FAILURES) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        for (int copy = 0; copy < c.copies; ++copy) {
            // With two copies this writes copy0.rom from seed 1 and copy1.rom from seed 2, both
            // for the same entry.
            box.write("copy" + std::to_string(copy) + ".rom", image_text(ENTRY, copy + 1));
        }
        auto before = box.tree();
        // Runs c.runs - 1 times: not at all for 1, once for 2. The obstacle is put in place
        // afterwards, because this run has to succeed.
        for (int run = 1; run < c.runs; ++run) {
            EXPECT_EQ(box.run_unprivileged(c.words).exit_code, 0) << "the run before the failing one";
        }
        // MSX1Ren is itself a folder, so a folder of that name would block nothing; here a plain
        // file has to take the place.
        if (std::string(c.blocked) == "MSX1Ren") {
            box.write("MSX1Ren", std::string("a file where the folder should be"));
        } else {
            fs::create_directory(box.collection() / c.blocked);
        }
        auto result = box.run_unprivileged(c.words);
        EXPECT_EQ(result.exit_code, 1) << result.out;
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

// The program folder stays writable, so the database belongs beside the program and the message
// names that path. The failure must not stop the run from writing its lists.
TEST(ExitStatus, ADatabaseThatCannotBeWrittenIsReportedAndGivesOne)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    Sandbox box;
    box.write("a.rom", image_text(ENTRY));
    fs::create_directory(box.program_dir() / "ZarnMSX1.db");
    auto result = box.run_unprivileged({"list"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(holds(result.out, "Cannot write " + (box.program_dir() / "ZarnMSX1.db").string() + "\n")) << result.out;
    EXPECT_TRUE(holds(box.read_text("MSX1Have.txt"), known_name_at(ENTRY))) << "the other lists are written all the same";
}

// The same obstacle as in the test before, but with nodb the run makes no attempt to write the
// database, so neither the message nor the status 1 may appear.
TEST(ExitStatus, NodbNeedsNoDatabaseAndGivesZero)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    Sandbox box;
    box.write("a.rom", image_text(ENTRY));
    fs::create_directory(box.program_dir() / "ZarnMSX1.db");
    auto result = box.run_unprivileged({"list", "nodb"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_FALSE(holds(result.out, "Cannot write"));
}

TEST(ExitStatus, AReadOnlyCollectionGivesOneInEveryWritingMode)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    for (const char* mode : {"list", "rename", "move", "inplace", "scan"}) {
        SCOPED_TRACE(mode);
        Sandbox box;
        box.write("a.rom", image_text(ENTRY));
        box.write("b.rom", image_text(OTHER_ENTRY));
        // Read and enter, but no write: files can be listed and read, while none can be created,
        // renamed or deleted in the folder.
        fs::permissions(box.collection(), fs::perms(0555));
        auto before = box.tree();
        auto result = box.run_unprivileged({mode});
        EXPECT_EQ(result.exit_code, 1) << result.out;
        // Stricter than nothing_lost, which accepts moved and added files: here the tree must be
        // exactly as it was.
        EXPECT_EQ(box.tree(), before);
        // Without the write bit an ordinary user could not delete the folder's contents. The
        // checks above are EXPECTs, which do not leave the test when they fail, so this line is
        // still reached.
        fs::permissions(box.collection(), fs::perms(0755));
    }
}

TEST(ExitStatus, OutOfNumberedNamesGivesOne)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    Sandbox box;
    box.write("a.rom", image_text(ENTRY));
    // The collection itself stays writable; just the two folders that could take the renamed image
    // are closed. They exist beforehand, so the run cannot make open ones of its own.
    for (const char* dir : {"MSX1Ren", "MSX1Dupes"}) {
        fs::create_directory(box.collection() / dir);
        fs::permissions(box.collection() / dir, fs::perms(0555));
    }
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename"});
    EXPECT_TRUE(holds(result.out, "Out of temp filenames!\n")) << result.out;
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

TEST(ExitStatus, AMoveThatFailsOtherwiseGivesOne)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    // The pattern's folder is taken by a file: the folder cannot be made, and the move
    // into it fails as "not a directory", which is neither a taken name nor a refusal.
    Sandbox box;
    std::string name = known_name_at(ENTRY);
    // The pattern is the first six characters of the image's own name, so that with "dirs" the
    // image is sent to the folder Blocked.
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\n" + name.substr(0, 6) + ":Blocked\n");
    box.write("a.rom", image_text(ENTRY));
    box.write("MSX1Ren/Blocked", std::string("a file where the folder should be"));
    auto before = box.tree();
    auto result = box.run_unprivileged({"rename", "dirs"});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_TRUE(nothing_lost(before, box.tree()));
    // nothing_lost would also accept an image that had been moved elsewhere; this check demands
    // that it stayed where it was.
    EXPECT_TRUE(box.exists("a.rom"));
}

TEST(ExitStatus, AnOffloadWithNoPlaceToGoGivesOne)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    // The test needs the offload's target to be absent. On a machine that has it the run could
    // succeed, so the test is skipped there.
    if (fs::exists("/mnt/h/temp")) {
        GTEST_SKIP() << "/mnt/h/temp exists on this machine; the offload would succeed";
    }
    Sandbox box;
    box.write("a.rom", image_text(ENTRY));
    auto before = box.tree();
    auto result = box.run_unprivileged({"moveit"});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    // One file before, two after: a.rom and the scan listing.
    EXPECT_EQ(box.tree().size(), before.size() + 1) << "the image stays; the scan listing is added";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

}  // namespace
