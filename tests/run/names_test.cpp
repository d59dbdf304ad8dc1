// The database name of a run: one per table, so a DAT's never mixes with the built-in one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/file_stream.h"
#include "platform/replacing_file.h"
#include "run/names.h"
#include "support/temp_dir.h"

namespace {

TEST(DatabaseName, ARunWithADatNamesItsDatabaseAfterTheDatsFileName)
{
    struct Case {
        std::optional<std::string> dat;
        const char* database;
    };
    const Case cases[] = {
        {std::nullopt, "ZarnMSX1.db"},
        {"MSX.dat", "ZarnMSX1-MSX.db"},
        {"lists/MSX - ROMs (2024).xml", "ZarnMSX1-MSX - ROMs (2024).db"},
        {"/abs/dir.v2/set", "ZarnMSX1-set.db"},      // a dot in a folder is no extension
        {"two.dots.dat", "ZarnMSX1-two.dots.db"},   // only the last extension goes
        {".hidden", "ZarnMSX1-.hidden.db"},          // a leading dot is the name itself
        {"", "ZarnMSX1-.db"},                        // (such a DAT fails to be read anyway)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(database_file_name(c.dat), c.database) << c.dat.value_or("(none)");
    }
}

// The stem "ZarnMSX1-<stem>.db" is cut to (9 + stem + 3 bytes over 255).
constexpr size_t STEM_KEPT = 255 - 9 - 9 - 3;

TEST(DatabaseName, AStemThatWouldPassTheNameLimitIsCutAndHashed)
{
    // 243 bytes make a name of exactly 255, which is kept as earlier versions gave it.
    EXPECT_EQ(database_file_name(std::string(243, 'a') + ".dat"), "ZarnMSX1-" + std::string(243, 'a') + ".db");
    for (size_t length : {244, 247, 251, 400}) {
        SCOPED_TRACE(length);
        std::string stem(length, 'a');
        std::string name = database_file_name("lists/" + stem + ".dat");
        EXPECT_EQ(name.size(), DATABASE_NAME_MAX);
        EXPECT_EQ(name.substr(0, 9 + STEM_KEPT), "ZarnMSX1-" + stem.substr(0, STEM_KEPT));
        EXPECT_EQ(name[9 + STEM_KEPT], '~');
        EXPECT_EQ(name.substr(name.size() - 3), ".db");
        // Stems that differ only past the cut keep databases of their own.
        std::string other = stem;
        other.back() = 'b';
        EXPECT_NE(database_file_name(other + ".dat"), name);
        EXPECT_EQ(database_file_name(stem + ".xml"), name) << "the extension is no part of the stem";
    }
}

TEST(DatabaseName, ACutNeverSplitsAUtf8Character)
{
    // Two-byte "é" and four-byte "𝄞": the cut at byte 234 would fall inside a character.
    for (const std::string& character : {std::string("\xc3\xa9"), std::string("\xf0\x9d\x84\x9e")}) {
        std::string stem = "x";
        while (stem.size() < 300) {
            stem += character;
        }
        std::string name = database_file_name(stem + ".dat");
        EXPECT_LE(name.size(), DATABASE_NAME_MAX);
        size_t tilde = name.rfind('~');
        std::string kept = name.substr(9, tilde - 9);
        EXPECT_EQ(kept, stem.substr(0, kept.size()));
        EXPECT_EQ((kept.size() - 1) % character.size(), 0u) << "whole characters only";
        EXPECT_GT(kept.size() + character.size(), STEM_KEPT);
    }
}

// What the platform takes: every database name of a long DAT (and the new file a rewrite
// writes beside it) can be made, read back and replaced in a folder, here and on Windows.
// Windows' programs of the ANSI calls also keep every path within MAX_PATH (260), which
// leaves a name of 255 characters room only in a drive's root: there the test takes the
// drive of its own that scripts/test-windows maps (ZARN_OTHER_VOLUME), since drive C's
// root is the fall-back place of output files, which other tests watch.
TEST(DatabaseName, EveryLongDatsDatabaseCanBeWrittenAndReplaced)
{
    testing_support::TempDir temp;
#ifdef _WIN32
    const char* drive = std::getenv("ZARN_OTHER_VOLUME");
    if (drive == nullptr || *drive == '\0') {
        GTEST_SKIP() << "needs ZARN_OTHER_VOLUME, the root of a drive of its own (scripts/test-windows maps one)";
    }
    std::filesystem::path dir = drive;
#else
    std::filesystem::path dir = temp.path();
#endif
    for (size_t length = 240; length <= 260; ++length) {
        SCOPED_TRACE(length);
        std::filesystem::path path = dir / database_file_name(std::string(length, 'd') + ".dat");
        for (const char* contents : {"first", "second"}) {
            platform::ReplacingFile file;
            ASSERT_TRUE(file.open(path.string(), "wb"));
            ASSERT_TRUE(file.write_text(contents));
            ASSERT_TRUE(file.commit());
        }
        EXPECT_EQ(testing_support::read_file(path), "second");
        std::filesystem::remove(path);
    }
}

}  // namespace
