// The table's order and uniqueness rules on a DAT's entries.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dat/dat_names.h"
#include "dat/dat_order.h"

namespace {

// Runs small entry lists through order_dat_entries and checks the resulting order, names and
// notes. The entries are changed in place: a repeated CRC drops the later entry, a name that
// clashes without regard to case gets an [aN] tag, and the rest is sorted. Notes are added for
// dropped and renamed entries, so a list without conflicts leaves them empty.
DatEntry entry(const std::string& name, uint32_t crc)
{
    DatEntry e;
    e.name = name;
    e.game_name = name;
    e.crc = crc;
    return e;
}

std::vector<std::string> names_of(const std::vector<DatEntry>& entries)
{
    std::vector<std::string> names;
    for (const DatEntry& e : entries) {
        names.push_back(e.name);
    }
    return names;
}

// Case is ignored unless the names differ in nothing else, and a name comes before its own
// beginning: "X [a1]" stands before "X", the reverse of plain string order.
TEST(DatOrder, TheTablesOrder)
{
    EXPECT_TRUE(entry_name_before("X [a1]", "X"));
    EXPECT_FALSE(entry_name_before("X", "X [a1]"));
    EXPECT_TRUE(entry_name_before("abc", "ABD"));
    EXPECT_TRUE(entry_name_before("1942", "A"));
    EXPECT_TRUE(entry_name_before("X (J)", "X [a1]"));  // "(" before "["
    EXPECT_TRUE(entry_name_before("X", "x"));           // case only: byte order
    EXPECT_FALSE(entry_name_before("X", "X"));

    std::vector<DatEntry> entries = {entry("Zoom", 1), entry("3-D Golf (J)", 2), entry("3-D Golf (J) [a1]", 3),
                                     entry("actman", 4), entry("Aleste", 5)};
    std::vector<DatNote> notes;
    order_dat_entries(entries, notes);
    EXPECT_EQ(names_of(entries),
              (std::vector<std::string>{"3-D Golf (J) [a1]", "3-D Golf (J)", "actman", "Aleste", "Zoom"}));
    EXPECT_TRUE(notes.empty());
}

TEST(DatOrder, ARepeatedCrcKeepsTheFirstEntry)
{
    // "Second" is given first but would sort behind "First", so its survival shows that the order
    // of the input decides, not the sorted order.
    std::vector<DatEntry> entries = {entry("Second", 7), entry("First", 7), entry("Other", 8)};
    std::vector<DatNote> notes;
    order_dat_entries(entries, notes);
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"Other", "Second"}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, DatNoteKind::SKIPPED_DUPLICATE_CRC);
    EXPECT_EQ(notes[0].game_name, "First");
    EXPECT_EQ(notes[0].entry_name, "Second");
}

TEST(DatOrder, NameClashesGetTheNextFreeAltTag)
{
    std::vector<DatEntry> entries = {
        entry("Clash", 1),      entry("CLASH", 2),      entry("Clash [a1]", 3),  // meets CLASH's new [a1]
        entry("Gap [a2]", 4),   entry("gap [a2]", 5),                            // own number 2: [a3]
        entry("Tags [b1]", 6),  entry("Tags [b1]", 7),
    };
    std::vector<DatNote> notes;
    // Entries are taken in input order. CLASH meets Clash and becomes "CLASH [a1]"; the real
    // "Clash [a1]" then finds its name taken and moves on to [a2]. A name that ends in an [aN] tag
    // has the number replaced, while [b1] stays and the new tag follows it.
    order_dat_entries(entries, notes);
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"CLASH [a1]", "Clash [a2]", "Clash", "Gap [a2]",
                                                           "gap [a3]", "Tags [b1][a1]", "Tags [b1]"}));
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].kind, DatNoteKind::NAME_CLASH_TAGGED);
    EXPECT_EQ(notes[0].entry_name, "CLASH [a1]");
    EXPECT_EQ(notes[0].detail, "CLASH");
    EXPECT_EQ(notes[1].game_name, "Clash [a1]");
    EXPECT_EQ(notes[1].entry_name, "Clash [a2]");
}

// A tag added to a name of the longest length takes the place of its end, so the name is
// still one that reads back unchanged.
TEST(DatOrder, ATagNeverTakesANamePastTheLimit)
{
    // With the " y" added below, the name has exactly DAT_MAX_NAME characters. The tag " [a1]"
    // needs 5, so DAT_MAX_NAME - 5 of the 'x' remain in front of it.
    std::string longest(DAT_MAX_NAME - 2, 'x');
    longest += " y";
    std::vector<DatEntry> entries = {entry(longest, 1), entry(longest, 2)};
    std::vector<DatNote> notes;
    order_dat_entries(entries, notes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, std::string(DAT_MAX_NAME - 5, 'x') + " [a1]");
    EXPECT_EQ(entries[1].name, longest);
}

TEST(DatOrder, ManyEqualNamesStayUniqueAndLinear)
{
    std::vector<DatEntry> entries;
    for (uint32_t i = 0; i < 20000; ++i) {
        // The CRCs all differ, so nothing is dropped and 19999 entries need a tag. Looking for a
        // free number from 1 upwards for each of them would take about 200 million tries.
        entries.push_back(entry("Same", i));
    }
    std::vector<DatNote> notes;
    order_dat_entries(entries, notes);
    ASSERT_EQ(entries.size(), 20000u);
    EXPECT_EQ(entries.back().name, "Same");
    std::vector<std::string> names = names_of(entries);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), 20000u);
    EXPECT_EQ(unique.count("Same [a19999]"), 1u);
    EXPECT_EQ(notes.size(), 19999u);
}

}  // namespace
