// A loose image that another program holds open (Windows' share modes): the rename step
// says so once and goes on; it is no clash, so no duplicates folder appears and no
// numbered names are tried. A real clash beside it stays a clash.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;

TEST(InUse, AnImageHeldByAnotherProgramIsSkippedOnce)
{
    Sandbox box;
    std::string name = known_name_at(3);
    box.write("a.rom", make_known_image(3));
    box.write("b.rom", make_known_image(5));
    box.write("MSX1Ren/" + known_name_at(5) + ".rom", make_image(16384, 7));  // a real clash
    auto before = box.tree();
    HANDLE held = CreateFileA((box.collection() / "a.rom").string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    auto result = box.run({"rename"});
    CloseHandle(held);

    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_NE(result.out.find("a.rom is in use by another program, skipping\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("(Original: a.rom)"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Out of temp filenames!"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("already exists (Original: b.rom)\n"), std::string::npos) << result.out;
    EXPECT_TRUE(box.exists("a.rom"));
    EXPECT_TRUE(box.exists("MSX1Dupes/" + known_name_at(5) + ".rom")) << "the clash went where clashes go";
    EXPECT_TRUE(nothing_lost(before, box.tree()));
}

}  // namespace
