// --fixdat replaces only an earlier fixdat: an image, the user's own DAT or a log that the
// name happens to hit stays exactly as it was, the run says why and ends with status 1.
#include <gtest/gtest.h>

#include <cstdio>

#include "dat/dat_reader.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;


// A DAT of one game that no collection here holds.
std::string one_game_dat()
{
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(crc32_of(make_image(16384, 5))));
    return std::string("<?xml version=\"1.0\"?>\n<datafile>\n\t<game name=\"Own (1985)\">\n"
                       "\t\t<description>Own (1985)</description>\n\t\t<rom name=\"own.rom\" size=\"16384\" crc=\"") +
           crc + "\"/>\n\t</game>\n</datafile>\n";
}

TEST(FixdatRefusal, AFileThatIsNoFixdatIsNeverReplaced)
{
    struct Case {
        const char* what;
        const char* file;  // in the collection, before the run
        bool image;        // the file is an image of the collection, else a text of its own
        std::vector<std::string> words;
        bool needs_dat_reader = false;
    };
    const Case cases[] = {
        {"an image of the collection", "keep.rom", true, {"list", "--fixdat", "keep.rom"}},
        {"the changes log of earlier runs", "MSX1Log.txt", false, {"rename", "--fixdat", "MSX1Log.txt"}},
        {"the user's own DAT", "my.dat", false, {"list", "--dat", "my.dat", "--fixdat", "my.dat"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_dat_reader && !DAT_READER_AVAILABLE) {
            continue;  // this build reads no DAT
        }
        Sandbox box;
        box.write("a.rom", make_known_image(0));
        if (c.image) {
            box.write(c.file, make_known_image(1));
        } else {
            box.write(c.file, one_game_dat());
        }
        std::string contents = box.read(c.file);
        auto before = box.tree();
        auto result = box.run(c.words);
        EXPECT_EQ(result.exit_code, 1) << result.out;
        EXPECT_TRUE(holds(result.out, std::string("Cannot write the fixdat ") + c.file +
                                          " (it would replace a file that is not a fixdat)\n"))
            << result.out;
        EXPECT_EQ(box.read(c.file), contents);
        EXPECT_TRUE(nothing_lost(before, box.tree()));
    }
}

// An earlier fixdat is the one file a fixdat replaces, as often as the user asks.
TEST(FixdatRefusal, AnEarlierFixdatIsReplaced)
{
    Sandbox box;
    box.write("a.rom", make_known_image(0));
    ASSERT_EQ(box.run({"list", "--fixdat", "missing.dat"}).exit_code, 0);
    std::string first = box.read("missing.dat");
    box.write("b.rom", make_known_image(2));
    auto result = box.run({"list", "--fixdat", "missing.dat"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_LT(box.read("missing.dat").size(), first.size()) << "one entry fewer is missing";
}

}  // namespace
