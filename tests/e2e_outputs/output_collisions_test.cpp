// Two outputs of one run that are the same file are an error of the words: the run stops
// before the walk with status 2, naming both, and changes nothing. Files are told apart by
// identity, so other spellings, links and (where the file system folds case) letter case
// are caught; outputs that are merely alike in name, or devices, are not refused.
#include <gtest/gtest.h>

#include <functional>

#include "support/images.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;


const std::string EMPTY_DATABASE("ZARN\0\0\0\x1f", 8);

struct Case {
    const char* what;
    std::function<void(Sandbox&)> prepare;  // beyond the collection every case has
    std::function<std::vector<std::string>(const Sandbox&)> words;
    const char* first;   // the start of the message, up to the second output's path
    const char* second;  // how the message names the second output
};

// The collection every case starts from: a known image, the changes log of an earlier run,
// a folder, and the database of an earlier run.
void prepare_collection(Sandbox& box)
{
    box.write("a.rom", make_known_image(0));
    box.write("MSX1Log.txt", "New: \"x\"  Old: \"y\"\n");
    box.write("sub/keep.txt", "kept");
    box.write_program_file("ZarnMSX1.db", EMPTY_DATABASE);
}

void expect_refused(const Case& c, bool messages_log_made = false)
{
    SCOPED_TRACE(c.what);
    Sandbox box;
    prepare_collection(box);
    if (c.prepare) {
        c.prepare(box);
    }
    auto before = box.tree();
    auto program_before = box.tree(box.program_dir());
    auto result = box.run(c.words(box));
    EXPECT_EQ(result.exit_code, 2) << result.out;
    EXPECT_TRUE(holds(result.out, std::string("Cannot write both ") + c.first)) << result.out;
    EXPECT_TRUE(holds(result.out, std::string(c.second) + ": they are the same file\n")) << result.out;
    EXPECT_FALSE(holds(result.out, "Scanning")) << "no walk";
    auto after = box.tree();
    if (messages_log_made) {
        std::erase_if(after, [](const TreeFile& f) { return f.path == "MSX1Msgs.txt"; });
    }
    EXPECT_EQ(after, before) << "nothing written, moved or replaced";
    EXPECT_EQ(box.tree(box.program_dir()), program_before);
}

std::vector<std::string> fixed(std::initializer_list<const char*> words)
{
    return std::vector<std::string>(words.begin(), words.end());
}

TEST(OutputCollisions, AnOptionsOutputThatIsAnotherOutputOfTheRunStopsIt)
{
    const Case cases[] = {
        {"report on the changes log", nullptr,
         [](const Sandbox&) { return fixed({"rename", "changes", "--report", "MSX1Log.txt"}); },
         "the report MSX1Log.txt and the changes log ", "MSX1Log.txt"},
        {"report on the Have list", nullptr, [](const Sandbox&) { return fixed({"list", "--report", "MSX1Have.txt"}); },
         "the report MSX1Have.txt and the Have list ", "MSX1Have.txt"},
        {"report on the database",
         nullptr,
         [](const Sandbox& box) {
             return std::vector<std::string>{"list", "--report", (box.program_dir() / "ZarnMSX1.db").string()};
         },
         "the report ", "ZarnMSX1.db"},
        {"report and fixdat on one file", nullptr,
         [](const Sandbox&) { return fixed({"list", "--report", "out.txt", "--fixdat", "out.txt"}); },
         "the report out.txt and the fixdat out.txt", ""},
        {"fixdat on the changes log", nullptr,
         [](const Sandbox&) { return fixed({"rename", "changes", "--fixdat", "MSX1Log.txt"}); },
         "the changes log ", "MSX1Log.txt and the fixdat MSX1Log.txt"},
        {"report on the scan listing", nullptr, [](const Sandbox&) { return fixed({"scan", "--report", "MSX1Scan.txt"}); },
         "the report MSX1Scan.txt and the scan listing ", "MSX1Scan.txt"},
        {"report on an archive log", nullptr, [](const Sandbox&) { return fixed({"scan", "--report", "Zarn_RAR.txt"}); },
         "the RAR error log ", "Zarn_RAR.txt and the report Zarn_RAR.txt"},
    };
    for (const Case& c : cases) {
        expect_refused(c);
    }
    expect_refused({"report on the messages log", nullptr,
                    [](const Sandbox&) { return fixed({"list", "logmsgs", "--report", "MSX1Msgs.txt"}); },
                    "the messages log ", "MSX1Msgs.txt and the report MSX1Msgs.txt"},
                   true);
}

TEST(OutputCollisions, OneFileIsCaughtUnderAnotherSpellingOrThroughALink)
{
    const Case cases[] = {
        {"./ and .. spellings", nullptr,
         [](const Sandbox&) { return fixed({"list", "--report", "./out.txt", "--fixdat", "sub/../out.txt"}); },
         "the report ./out.txt and the fixdat ", "sub/../out.txt"},
        {"a hard link to the Miss list",
         [](Sandbox& box) {
             box.write("MSX1Miss.txt", "old list\n");
             std::filesystem::create_hard_link(box.collection() / "MSX1Miss.txt", box.collection() / "h.csv");
         },
         [](const Sandbox&) { return fixed({"list", "--report", "h.csv"}); }, "the report h.csv and the Miss list ",
         "MSX1Miss.txt"},
#ifdef _WIN32
        // The file systems Windows uses fold letter case, for a file that exists and one
        // that does not yet.
        {"another case of the Have list, which exists",
         [](Sandbox& box) { box.write("MSX1Have.txt", "old list\n"); },
         [](const Sandbox&) { return fixed({"list", "--report", "msx1HAVE.txt"}); },
         "the report msx1HAVE.txt and the Have list ", "MSX1Have.txt"},
        {"another case of the Have list, not made yet", nullptr,
         [](const Sandbox&) { return fixed({"list", "--report", "msx1HAVE.txt"}); },
         "the report msx1HAVE.txt and the Have list ", "MSX1Have.txt"},
        {"a trailing dot, which Windows drops", nullptr,
         [](const Sandbox&) { return fixed({"list", "--report", "out.txt.", "--fixdat", "out.txt"}); },
         "the report out.txt. and the fixdat out.txt", ""},
#else
        {"a symbolic link to the Have list",
         [](Sandbox& box) {
             box.write("MSX1Have.txt", "old list\n");
             std::filesystem::create_symlink("MSX1Have.txt", box.collection() / "l.dat");
         },
         [](const Sandbox&) { return fixed({"list", "--fixdat", "l.dat"}); }, "the Have list ",
         "MSX1Have.txt and the fixdat l.dat"},
        {"a dangling symbolic link to the Have list, which opening would make",
         [](Sandbox& box) { std::filesystem::create_symlink("MSX1Have.txt", box.collection() / "l.dat"); },
         [](const Sandbox&) { return fixed({"list", "--fixdat", "l.dat"}); }, "the Have list ",
         "MSX1Have.txt and the fixdat l.dat"},
#endif
    };
    for (const Case& c : cases) {
        expect_refused(c);
    }
}

// Names that only look alike, and outputs led to one device, are no collision.
TEST(OutputCollisions, OutputsThatAreNotOneFileAreLeftAlone)
{
    Sandbox box;
    prepare_collection(box);
    box.write("MSX1Have.txt", "old list\n");
#ifndef _WIN32
    // A user who silences both archive logs.
    std::filesystem::create_symlink("/dev/null", box.collection() / "Zarn_ZIP.txt");
    std::filesystem::create_symlink("/dev/null", box.collection() / "Zarn_RAR.txt");
#endif
    auto result = box.run({"list", "changes", "--report", "MSX1Have.csv", "--fixdat", "MSX1Have.dat"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_TRUE(box.exists("MSX1Have.csv"));
    EXPECT_TRUE(box.exists("MSX1Have.dat"));
    EXPECT_NE(box.read("MSX1Have.txt"), "old list\n");
}

}  // namespace
