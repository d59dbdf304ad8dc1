// A read-only image offloaded to another drive (moveit): the move there is a copy, and the
// source may only go once the copy is safe. Windows' own cross-volume move copies first
// and then fails on the read-only source, leaving its copy behind on every retry; the
// program's copy road clears the attribute after the copy is flushed, so the image ends in
// the offload directory once and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/images.h"
#include "support/offload_drive.h"
#include "support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::vector<uint8_t> bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OffloadReadOnly, AReadOnlyImageEndsInTheOffloadDirectoryOnce)
{
    fs::path offload = suite_offload_directory();
    if (offload.empty()) {
        GTEST_SKIP() << "needs an offload directory of the suite's own (scripts/test-windows maps one)";
    }
    Sandbox box;
    // A name no other test's run gives the shared offload directory.
    const std::string name = box.root().filename().string() + "-ro.rom";
    const auto image = make_image(16384, 7);
    box.write(name, image);
    fs::permissions(box.collection() / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(fs::status(box.collection() / name).permissions() & fs::perms::owner_write, fs::perms::none);

    auto result = box.run({"moveit"});

    int copies = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(offload, ignored)) {
        const std::string listed = entry.path().filename().string();
        if (listed.find(name) != std::string::npos) {
            ++copies;
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
            EXPECT_EQ(listed, name) << "a retry's name: " << result.out;
            EXPECT_EQ(bytes_of(entry.path()), image);
            fs::remove(entry.path(), ignored);
        }
    }
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(copies, 1) << result.out;
    EXPECT_FALSE(box.exists(name)) << result.out;
    EXPECT_EQ(result.out.find("Moving [" + name + "] to [" + offload.string() + "_"), std::string::npos) << result.out;
}

}  // namespace
