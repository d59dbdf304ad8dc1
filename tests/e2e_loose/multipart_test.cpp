// Split images are joined in list and scan runs.
#include <gtest/gtest.h>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"

namespace {

using namespace testing_support;

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

TEST(Multipart, NumberedPartsAreJoinedSkippingA512ByteHeader)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.1\n");
    auto first = make_image(16384, 1);
    auto second = make_image(17408, 2);
    auto third = make_image(16896, 3);
    box.write("x.1", first);
    box.write("x.2", second);
    box.write("x.3", third);
    auto result = box.run({"scan"});
    std::vector<uint8_t> tail(third.begin() + 512, third.end());
    auto joined = concat({first, second, tail});
    ASSERT_TRUE(box.exists("x.smd")) << result.out;
    EXPECT_EQ(box.read("x.smd"), std::string(joined.begin(), joined.end()));
    EXPECT_NE(result.out.find("Scanning Multipart file x.2\nlen: 17408\nlen: 16896\n"), std::string::npos) << result.out;
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(joined), "x"));
}

TEST(Multipart, CopierPartsNeedTheirPrefixAndAnExistingJoinIsNeverOverwritten)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.078\n");
    auto a = make_image(16384, 1);
    auto b = make_image(16384, 2);
    box.write("SFGAMEA.078", a);
    box.write("SFGAMEB.078", b);
    box.write("GAMEA.078", a);
    box.write("GAMEB.078", b);
    box.run({"list"});
    auto joined = concat({a, b});
    EXPECT_EQ(box.read("SFGAME.smd"), std::string(joined.begin(), joined.end()));
    EXPECT_FALSE(box.exists("GAME.smd"));

    box.write("SFGAME.smd", "mine");
    box.run({"list"});
    EXPECT_EQ(box.read("SFGAME.smd"), "mine");
}

TEST(Multipart, JoiningPastTheBufferGrowsItInsteadOfOverrunning)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.1\n");
    // Five parts of 512 KiB each join to 2.5 MiB, far beyond the first buffer.
    std::vector<std::vector<uint8_t>> parts;
    for (int i = 0; i < 5; ++i) {
        parts.push_back(make_image(i == 0 ? 524288 : 524288, static_cast<uint32_t>(i + 1)));
        box.write("big." + std::to_string(i + 1), parts.back());
    }
    box.run({"scan"});
    std::vector<uint8_t> joined;
    for (const auto& p : parts) {
        joined.insert(joined.end(), p.begin(), p.end());
    }
    EXPECT_EQ(box.read("big.smd").size(), joined.size());
    EXPECT_EQ(box.read("big.smd"), std::string(joined.begin(), joined.end()));
}

TEST(Multipart, NoJoiningInRenameRuns)
{
    Sandbox box;
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.1\n");
    box.write("x.1", make_image(16384, 1));
    box.write("x.2", make_image(16384, 2));
    box.run({"rename"});
    EXPECT_FALSE(box.exists("x.smd"));
}

}  // namespace
