// A folder whose path passes 260 characters, the old limit of Windows' file calls, is walked
// as any other where the system allows such paths (Linux; Windows with long paths enabled,
// as scripts/test-windows sets wine up), and the walk goes on past it either way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/crc_forge.h"
#include "support/images.h"
#include "support/offload_drive.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

constexpr int DEEP = 30;
constexpr int BESIDE = 31;

bool long_paths_allowed()
{
#ifdef _WIN32
    const char* enabled = std::getenv("ZARN_LONG_PATHS_ENABLED");
    return enabled != nullptr && std::string(enabled) == "1";
#else
    return true;
#endif
}

// A folder chain below the collection whose full path passes 300 characters.
std::string deep_folder(const Sandbox& box)
{
    std::string deep = "a";
    for (int level = 0; deep.size() + box.collection().string().size() < 300; ++level) {
        deep += "/level" + std::to_string(level) + "-of-a-collection-sorted-by-publisher";
    }
    return deep;
}

TEST(LongPaths, AFolderPastTheOldLimitIsWalkedAndSoIsTheRest)
{
    Sandbox box;
    std::string deep = deep_folder(box);
    try {
        box.write(deep + "/deep.rom", make_known_image(DEEP));
    } catch (const std::exception& refused) {
        GTEST_SKIP() << "this system keeps paths under 260 characters: " << refused.what();
    }
    box.write("b/beside.rom", make_known_image(BESIDE));
    box.write("top.rom", make_known_image(0));
    auto result = box.run({"listd"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    std::string have = box.read_text("MSX1Have.txt");
    EXPECT_NE(have.find(known_name_at(BESIDE)), std::string::npos) << "the walk goes on: " << result.out;
    EXPECT_NE(have.find(known_name_at(0)), std::string::npos);
    if (long_paths_allowed()) {
        EXPECT_NE(have.find(known_name_at(DEEP)), std::string::npos) << result.out;
    }
}

// The offload walks every folder and moves what it finds to h:\temp\, which the suite maps
// to another file system: an image that deep leaves by a copy across volumes.
TEST(LongPaths, AnImageThatDeepIsOffloadedToAnotherDrive)
{
    std::filesystem::path offload = suite_offload_directory();
    if (offload.empty() || !long_paths_allowed()) {
        GTEST_SKIP() << "needs the suite's own offload directory and long paths (scripts/test-windows)";
    }
    Sandbox box;
    const std::string name = box.root().filename().string() + "-deep.rom";
    const std::string deep = deep_folder(box) + "/" + name;
    const auto image = make_known_image(DEEP);
    box.write(deep, image);
    auto result = box.run({"moveit"});
    const std::filesystem::path moved = offload / name;
    bool arrived = std::filesystem::exists(moved) && read_file(moved) == std::string(image.begin(), image.end());
    std::filesystem::remove(moved);
    EXPECT_TRUE(arrived) << result.out;
    EXPECT_FALSE(box.exists(deep)) << "the source goes once the copy is whole";
    EXPECT_EQ(result.exit_code, 0) << result.out;
}

}  // namespace
