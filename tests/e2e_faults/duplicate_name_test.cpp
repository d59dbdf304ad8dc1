// Numbered names for duplicates change the last two characters of the path. For a file
// whose name is a single character (move mode keeps the file's own name), the second of
// them is the separator: numbering must stop there, not put the file beside the
// duplicates directory under a name like "MSX1Dupes10".
#include <gtest/gtest.h>

#include <filesystem>

#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

TEST(DuplicateName, AOneCharacterNameIsNumberedInsideTheDuplicatesDirectoryOnly)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.\n");
    box.write("MSX1Ren/x", "taken");
    for (const char* taken : {"x", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
        box.write(std::string("MSX1Dupes/") + taken, std::string("taken ") + taken);
    }
    auto image = make_known_image(3);
    box.write("x", image);
    auto before = box.tree();
    auto result = box.run({"move"});
    EXPECT_NE(result.out.find("Out of temp filenames!\n"), std::string::npos) << result.out;
    EXPECT_FALSE(box.exists("MSX1Dupes10")) << "never beside the duplicates directory";
    EXPECT_TRUE(box.read("x") == std::string(image.begin(), image.end())) << "the file stays where it was";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

}  // namespace
