// A file without an extension that inplace parks: its parked name is the tag and the
// target name, and a dot inside the canonical name (or the ".." of a force63 cut) must not
// be read as an extension when the second pass gives the file its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "romdata/known_rom_table.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

// An entry whose name holds a dot and is short enough for no name option to change it.
int entry_with_a_dot()
{
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        const char* name = known_rom_name(i);
        if (std::strchr(name, '.') != nullptr && std::strlen(name) <= 38) {
            return i;
        }
    }
    return -1;
}

std::vector<std::string> paths(const std::vector<TreeFile>& files)
{
    std::vector<std::string> result;
    for (const auto& file : files) {
        if (file.path.rfind("MSX1", 0) != 0 || file.path.find('/') != std::string::npos) {
            result.push_back(file.path);
        }
    }
    return result;
}

TEST(ParkedName, TheSecondPassGivesAnImageWithoutExtensionItsTargetWithoutOne)
{
    int entry = entry_with_a_dot();
    ASSERT_GE(entry, 0);
    int other = entry == 0 ? 1 : 0;
    std::string target = known_name_at(entry);
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.\n");
    // "0" comes first and finds its target taken, so it is parked; the image under the
    // target then moves on to its own name and the second pass finds the name free.
    box.write("0", make_known_image(entry, 16384, 1));
    box.write(target, make_known_image(other, 16384, 2));
    auto before = box.tree();
    auto result = box.run({"inplace"});
    EXPECT_TRUE(nothing_lost(before, box.tree()));
    // The image that held the name keeps what its own name gives as its extension: the
    // text from the last dot of that name.
    std::string holder_extension = target.substr(target.rfind('.'));
    std::transform(holder_extension.begin(), holder_extension.end(), holder_extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> expected = {target, known_name_at(other) + holder_extension};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths(box.tree()), expected) << result.out;
    EXPECT_EQ(crc32_of(box.read(target).data(), box.read(target).size()), known_crc_at(entry));
}

TEST(ParkedName, AParkedImageWithoutExtensionIsSetAsideWithoutOne)
{
    int entry = entry_with_a_dot();
    ASSERT_GE(entry, 0);
    std::string target = known_name_at(entry);
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.\n");
    box.write(target, make_image(16384, 3));  // not an image the table knows: it stays
    box.write("0", make_known_image(entry, 16384, 1));
    box.write("1", make_known_image(entry, 16384, 2));
    auto before = box.tree();
    auto result = box.run({"inplace"});
    EXPECT_TRUE(nothing_lost(before, box.tree()));
    // "1" finds the parking name taken and is set aside at once; the parked "0" follows
    // in the second pass under the next numbered name.
    std::string numbered = target.substr(0, target.size() - 1) + "0";
    std::vector<std::string> expected = {"MSX1Dupes/" + numbered, "MSX1Dupes/" + target, target};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths(box.tree()), expected) << result.out;
}

}  // namespace
