// The journal of moves across file systems: what the copy road writes reads back whole, and
// the comparison of a file with an entry's record, on which the next run's choice between
// removing the source, removing the copy and leaving both rests.
#include <gtest/gtest.h>

#include <zlib.h>

#include "folder_fixture.h"
#include "platform/move_journal.h"

namespace {

using platform::RecordedBytes;
using platform_test::name_exists;
using platform_test::pattern_bytes;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

uint32_t crc_of(const std::string& bytes)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(MoveJournal, AnEntryReadsBackWholeAndGoesWithItsMove)
{
    ScratchFolder folder;
    std::string journal = folder.at("ZarnMSX1.moves");
    // Names with a blank, a line end and a colon: the lengths carry them.
    std::string from = folder.at("a b:\n.rom");
    std::string to = folder.at("over there.rom");
    platform::keep_move_journal(journal);
    ASSERT_TRUE(platform::note_copy_starting(from, to, 131072, 0x0a1b2c3du));
    std::vector<platform::PendingMove> moves;
    ASSERT_EQ(platform::read_move_journal(journal, moves), platform::JournalState::READ);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].source, from);
    EXPECT_EQ(moves[0].target, to);
    EXPECT_EQ(moves[0].size, 131072u);
    EXPECT_EQ(moves[0].crc, 0x0a1b2c3du);
    EXPECT_EQ(platform_test::names_in(folder.path).size(), 1u) << "no new file left beside it";

    platform::note_copy_over();
    platform::keep_move_journal("");
    EXPECT_FALSE(name_exists(journal));
    EXPECT_EQ(platform::read_move_journal(journal, moves), platform::JournalState::NONE);
    EXPECT_FALSE(platform::note_copy_starting(from, to, 1, 1)) << "no journal kept";
}

TEST(MoveJournal, AJournalNotLaidOutAsWrittenIsDamaged)
{
    ScratchFolder folder;
    for (const char* text : {"", "ZarnMSX1 moves 2\n", "ZarnMSX1 moves 1\n12 0a1b2c3d 3:abc 2:de",
                             "ZarnMSX1 moves 1\n012 0a1b2c3d 3:abc 2:de\n", "ZarnMSX1 moves 1\n12 A1B2C3D4 3:abc 2:de\n",
                             "ZarnMSX1 moves 1\n12 0a1b2c3d 9:abc 2:de\n"}) {
        SCOPED_TRACE(text);
        write_file(folder.at("j"), text);
        std::vector<platform::PendingMove> moves;
        EXPECT_EQ(platform::read_move_journal(folder.at("j"), moves), platform::JournalState::DAMAGED);
        EXPECT_TRUE(moves.empty());
    }
}

TEST(MoveJournal, AFileIsComparedWithTheRecord)
{
    ScratchFolder folder;
    const std::string whole = pattern_bytes(70000, 3);
    write_file(folder.at("source"), whole);
    platform::PendingMove move{folder.at("source"), folder.at("copy"), whole.size(), crc_of(whole)};
    struct Case {
        const char* what;
        std::string bytes;  // "<none>": no file
        RecordedBytes expected;
    };
    const Case cases[] = {
        {"missing", "<none>", RecordedBytes::MISSING},
        {"whole", whole, RecordedBytes::EQUAL},
        {"the first part", whole.substr(0, 65536), RecordedBytes::PREFIX},
        {"empty", "", RecordedBytes::PREFIX},
        {"as long, other bytes", pattern_bytes(70000, 4), RecordedBytes::OTHER},
        {"shorter, other bytes", pattern_bytes(100, 4), RecordedBytes::OTHER},
        {"longer", whole + "x", RecordedBytes::OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::remove_file(folder.at("copy"));
        if (c.bytes != "<none>") {
            write_file(folder.at("copy"), c.bytes);
        }
        EXPECT_EQ(platform::compare_with_record(folder.at("copy"), move, move.source), c.expected);
    }
    // Without the source to compare with, a shorter file is no known part of it.
    write_file(folder.at("copy"), whole.substr(0, 100));
    EXPECT_EQ(platform::compare_with_record(folder.at("copy"), move, ""), RecordedBytes::OTHER);
    EXPECT_EQ(read_file(folder.at("source")), whole);
}

}  // namespace
