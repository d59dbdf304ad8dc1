// Entries whose bytes meet those of an earlier entry are told apart from the directory
// alone, and the archives sound writers make (any order, gaps, data descriptors, members
// back to back) never have an entry told so.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

struct OverlapCase {
    const char* label;
    std::function<TestArchive()> make;
    // True where the entry's bytes meet those of an entry listed before it. There is one value per
    // directory header, so a member listed three times has three.
    std::vector<bool> overlaps;  // per entry, in directory order
};

// a.rom takes bytes 0 to 134 (30 + 5 + 100), so b.rom's local header starts at 135. Cases below
// count on this.
TestArchive two_members()
{
    TestArchive archive;
    archive.members = {stored("a.rom", sample_data(100, 1)), deflated("b.rom", sample_data(3000, 2))};
    return archive;
}

const OverlapCase OVERLAP_CASES[] = {
    {"members in order", two_members, {false, false}},
    {"directory in reverse order with gaps and data descriptors",
     [] {
         TestArchive archive = two_members();
         archive.members.push_back(deflated("c.rom", sample_data(5000, 3)));
         archive.members[0].gap_after = Bytes(17, 'g');
         // The local header then has zeros for the sizes, but the directory still states them.
         archive.members[1].data_descriptor = true;
         archive.members[1].gap_after = Bytes(1, 'g');
         archive.members[2].data_descriptor = true;
         archive.central_order = {2, 0, 1};
         return archive;
     },
     {false, false, false}},
    {"members without names or extra fields back to back",
     [] {
         TestArchive archive;
         // The tightest sound layout: bytes 0 to 39, 40 to 69 and 70 to 100. Ends that touch do
         // not overlap, and a member without data still has its 30-byte header.
         archive.members = {stored("", sample_data(10, 4)), stored("", {}), stored("", sample_data(1, 5))};
         return archive;
     },
     {false, false, false}},
    {"every entry at one member",
     [] {
         TestArchive archive = two_members();
         archive.central_order = {1, 1, 1};
         return archive;
     },
     {false, true, true}},
    {"the shared member listed after another",
     [] {
         TestArchive archive = two_members();
         // The repeats are not neighbours, so comparing an entry with just the one before it would
         // miss them.
         archive.central_order = {1, 0, 1, 0};
         return archive;
     },
     {false, false, true, true}},
    {"a local header inside an earlier member's data",
     [] {
         TestArchive archive = two_members();
         // 85 lies 50 bytes into the data of a.rom. Only the directory states this offset; the
         // real local header stays at 135.
         archive.members[1].local_header_offset = 30 + 5 + 50;
         return archive;
     },
     {false, true}},
    {"an earlier member's data reaching over a later header",
     [] {
         // With the size set below, 30 + 106 = 136 passes the start of b.rom at 135 even with
         // a.rom's name left out. The mark falls on b.rom, since a.rom is listed first.
         TestArchive archive = two_members();
         // Its data, after its 5-byte name, reaches one byte into the next header.
         archive.members[0].compressed_size = 100 + 5 + 1;
         return archive;
     },
     {false, true}},
    {"a size past the end of the file claims nothing",
     [] {
         TestArchive archive = two_members();
         // Added to a 30-byte header in 32 bits, this size would wrap to 14.
         archive.members[0].compressed_size = 0xFFFFFFF0;
         return archive;
     },
     {false, false}},
};

void PrintTo(const OverlapCase& test_case, std::ostream* out) { *out << test_case.label; }

class OverlapWalk : public ::testing::TestWithParam<OverlapCase> {};

// Read results are not checked, as some cases state false offsets or sizes; the listing must still
// run to its end without a failure.
TEST_P(OverlapWalk, TellsEntriesThatMeetEarlierOnes)
{
    const OverlapCase& test_case = GetParam();
    TempDir temp;
    Walk walk = walk_archive(temp.write("overlap.zip", build_zip(test_case.make())));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), test_case.overlaps.size());
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        EXPECT_EQ(walk.entries[i].overlaps_earlier_member, test_case.overlaps[i]) << "entry " << i;
    }
    EXPECT_EQ(walk.end_failure, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, OverlapWalk, ::testing::ValuesIn(OVERLAP_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

TEST(ZipOverlap, AnOverlappingEntryIsStillReadWhenAsked)
{
    // Telling is the reader's part; skipping is the caller's.
    TestArchive archive = two_members();
    // Both directory headers point at b.rom, so the second is marked yet must give the same 3000
    // bytes.
    archive.central_order = {1, 1};
    TempDir temp;
    Walk walk = walk_archive(temp.write("shared.zip", build_zip(archive)));
    ASSERT_EQ(walk.entries.size(), 2u);
    EXPECT_TRUE(walk.entries[1].overlaps_earlier_member);
    EXPECT_EQ(walk.entries[1].read_result, 0);
    EXPECT_EQ(walk.entries[1].data, archive.members[1].data);
}

}  // namespace
