// A second inplace run over what a first one left changes nothing: an image already
// under its shaped name without an extension stays there, whatever dots that name holds
// (a dot inside the canonical name, the ".." of a force63 cut, the dots of sep.).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "run/run_settings.h"
#include "rename/name_shaping.h"
#include "common/text.h"
#include "romdata/known_rom_table.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

// The first entry whose name, shaped under `rs`, passes `wanted`.
int entry_where(const RunSettings& rs, const std::function<bool(const std::string&)>& wanted)
{
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        if (wanted(shape_target_name(rs, known_rom_name(i)))) {
            return i;
        }
    }
    return -1;
}

// The collection's files, leaving out the text files the program writes at its top;
// with `contents`, each path is followed by the CRC-32 of its bytes.
std::vector<std::string> paths(const std::vector<TreeFile>& files, bool contents = false)
{
    std::vector<std::string> result;
    for (const auto& file : files) {
        if (file.path.rfind("MSX1", 0) != 0 || file.path.find('/') != std::string::npos) {
            result.push_back(contents ? file.path + " #" + std::to_string(file.crc) : file.path);
        }
    }
    return result;
}

struct RepeatCase {
    const char* what;
    std::vector<std::string> words;  // the name options of both runs
    std::function<bool(const std::string&)> wanted;  // on the shaped name
    bool lower_case_start = false;   // the image starts under its target in lower case
};

TEST(RepeatedInplace, ASecondRunLeavesImagesUnderTheirDottedNamesWhereTheyAre)
{
    auto has = [](const char* piece) {
        return [piece](const std::string& name) { return name.find(piece) != std::string::npos; };
    };
    const std::vector<RepeatCase> cases = {
        {"a dot inside the canonical name", {}, has("(v1.1)")},
        {"a force63 cut", {"force63"}, has("..")},
        {"sep.", {"sep."}, has(".[a1]")},
        {"the target in another letter case", {}, has("(v1.1)"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> argv = {"ZarnMSX1"};
        for (const auto& word : c.words) {
            argv.push_back(word.c_str());
        }
        RunSettings rs;
        ASSERT_TRUE(parse_options(rs, static_cast<int>(argv.size()), argv.data()));
        int entry = entry_where(rs, c.wanted);
        ASSERT_GE(entry, 0);
        std::string target = shape_target_name(rs, known_rom_name(entry));

        Sandbox box;
        box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.rom.\n");
        std::string start = c.lower_case_start ? lowercase_copy(target) : "game";
        box.write(start, make_known_image(entry, 16384, 1));
        box.write("game2", make_known_image(entry, 16384, 2));  // a second copy: set aside
        box.write("other.rom", make_image(16384, 3));           // unknown: stays
        const auto original = box.tree();
        std::vector<std::string> args = c.words;
        args.push_back("inplace");

        auto first = box.run(args);
        const auto after_first = box.tree();
        EXPECT_TRUE(nothing_lost(original, after_first));
        std::vector<std::string> expected = {"MSX1Dupes/" + std::string(known_rom_name(entry)), "other.rom", target};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(paths(after_first), expected) << first.out;

        auto second = box.run(args);
        EXPECT_TRUE(nothing_lost(original, box.tree()));
        EXPECT_EQ(paths(box.tree(), true), paths(after_first, true)) << second.out;
    }
}

}  // namespace
