// Split images are joined in list and scan runs.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;

// Appends the parts in the order given, so a test can spell out the bytes it expects a join to
// hold.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The extension list names only ".1", so x.2 and x.3 are reached by counting on from x.1. The
// third part is 16896 bytes, 16384 plus a 512-byte header, and adds only its last 16384; the
// second, 17408, is joined whole. That makes 16384 + 17408 + 16384 = 50176 bytes.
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
    // The printed lengths are the file sizes, so the third part shows 16896 with its header still
    // counted.
    EXPECT_NE(result.out.find("Scanning Multipart file x.2\nlen: 17408\nlen: 16896\n"), std::string::npos) << result.out;
    // The whole listing is compared: the parts and the new x.smd must get no lines of their own.
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(joined), "x"));
}

// The letter before the extension orders the parts and is dropped from the joined name:
// SFGAMEA.078 and SFGAMEB.078 give SFGAME.smd. The same bytes under names without the leading SF
// give no join.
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

    // Replaces the first run's join with other text, so that a second run writing the file again
    // would show.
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
    // Each part has its own seed, so parts joined twice or in the wrong order fail the comparison.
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

// A part larger than a whole image ends the join before it is read: nothing of it is
// taken in or written out again. Sparse files keep the large cases cheap.
struct OversizedPartCase {
    const char* name;
    // Held in 64 bits, as the largest case, 4294983680, does not fit in 32.
    uint64_t size;
};

const OversizedPartCase OVERSIZED_PARTS[] = {
    {"one byte past the window", 525313},
    {"one GiB", 1ULL << 30},
    // Its low 32 bits alone would make it a 16 KiB part.
    {"four GiB and 16 KiB", (1ULL << 32) + 16384},
};


// Turns bytes into the string form that box.read is compared with.
std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A collection whose extension list takes ".1" files, holding "x.1", "x.2", ... made of
// `parts` in that order (the parts of a test that follow are added by the test).
void write_numbered_parts(const Sandbox& box, const std::vector<std::vector<uint8_t>>& parts)
{
    box.write_program_file("ZarnInfo.cfg", "[MSX1]\nEXT=.1\n");
    for (size_t i = 0; i < parts.size(); ++i) {
        box.write("x." + std::to_string(i + 1), parts[i]);
    }
}

TEST(Multipart, APartLargerThanAnImageEndsTheJoinUnread)
{
    for (const auto& c : OVERSIZED_PARTS) {
        SCOPED_TRACE(c.name);
        // With one good part the oversized file is x.2 and there is nothing to join; with two it
        // is x.3, and the join must keep what it has gathered.
        for (size_t joined_parts : {1, 2}) {
            SCOPED_TRACE(joined_parts);
            Sandbox box;
            std::vector<std::vector<uint8_t>> parts = {make_image(16384, 1), make_image(16384, 2)};
            parts.resize(joined_parts);
            write_numbered_parts(box, parts);
            std::string large = "x." + std::to_string(joined_parts + 1);
            box.write(large, "");
            std::filesystem::resize_file(box.collection() / large, c.size);
            // A good part after the oversized one: a join that skipped the large file instead of
            // ending there would take it in and change the CRC.
            box.write("x." + std::to_string(joined_parts + 2), make_image(16384, 3));
            auto result = box.run({"scan"});
            EXPECT_TRUE(holds(result.out, "Multipart file " + large + " too large, join ends here\n")) << result.out;
            auto joined = joined_parts == 1 ? parts[0] : concat({parts[0], parts[1]});
            EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(crc32_of(joined), "x")) << result.out;
            if (joined_parts == 1) {
                EXPECT_FALSE(holds(result.out, "Scanning Multipart file")) << result.out;
                EXPECT_FALSE(box.exists("x.smd")) << "nothing was joined";
            } else {
                EXPECT_EQ(box.read("x.smd"), text_of(joined));
            }
        }
    }
}

// The limit holds for each part and not for the joined size: 16384 + 525312 = 541696 bytes are
// still written whole.
TEST(Multipart, APartOfExactlyTheLargestImageSizeIsJoinedWhole)
{
    Sandbox box;
    auto first = make_image(16384, 1);
    auto second = make_image(525312, 2);
    write_numbered_parts(box, {first, second});
    auto result = box.run({"scan"});
    EXPECT_EQ(box.read("x.smd"), text_of(concat({first, second}))) << result.out;
    EXPECT_FALSE(holds(result.out, "too large")) << result.out;
}

// A following name that is not a regular file ends the join as a missing part does, and
// never blocks the run.
TEST(Multipart, APipeOrDirectoryAsAFollowingPartEndsTheJoin)
{
#ifdef _WIN32
    const bool kinds[] = {false};  // Windows has no named pipes among a folder's names
#else
    const bool kinds[] = {true, false};
#endif
    for (bool pipe : kinds) {
        SCOPED_TRACE(pipe ? "pipe" : "directory");
        Sandbox box;
        auto first = make_image(16384, 1);
        auto second = make_image(16384, 2);
        write_numbered_parts(box, {first, second});
        if (pipe) {
#ifndef _WIN32
            // Opening a pipe for reading normally waits for a writer, and none comes here, so a
            // run that simply opened x.3 would hang.
            ASSERT_EQ(mkfifo((box.collection() / "x.3").c_str(), 0644), 0);
#endif
        } else {
            std::filesystem::create_directory(box.collection() / "x.3");
        }
        // Lies beyond the unusable x.3 and must stay out of the join.
        box.write("x.4", make_image(16384, 4));
        auto result = box.run({"list"}, "", {}, 20);
        // A negative exit code marks a run that did not return; the test stops here, as the later
        // checks would mean nothing.
        ASSERT_GE(result.exit_code, 0) << "the run did not return\n" << result.out << result.err;
        EXPECT_EQ(box.read("x.smd"), text_of(concat({first, second}))) << result.out;
        EXPECT_TRUE(holds(result.out, "Scanning Multipart file x.2\nlen: 16384\n")) << result.out;
    }
}

// The same two parts that a list run joins into x.smd must stay unjoined here.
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
