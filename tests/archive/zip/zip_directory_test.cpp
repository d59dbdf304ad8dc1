// Walking the central directory: entries in order with their fields, and how the listing
// ends on a sound or a damaged directory.
#include <gtest/gtest.h>

#include <functional>

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

TEST(ZipDirectory, HandsOutEveryEntryInOrderWithItsFields)
{
    TestArchive archive;
    TestMember directory = stored("games/", {});
    TestMember empty = stored("games/empty.rom", {});
    // Random bytes hardly shrink, so the compressed data stays close to 100000 bytes.
    TestMember big = deflated("games/big.rom", random_bytes(100000, 10));  // several input blocks
    TestMember text = deflated("games/readme.txt", sample_data(20000, 11));
    TestMember raw = stored("games/raw.mx1", sample_data(777, 12));
    // The directory's extra field has 5 bytes and the local one 33. The data is found only if the
    // local header's own lengths are used to skip to it.
    raw.central_extra = {0x55, 0x54, 0x01, 0x00, 0x00};
    raw.central_comment = bytes_of("member comment");
    raw.local_extra = sample_data(33, 13);
    archive.members = {directory, empty, big, text, raw};
    TempDir temp;
    Walk walk = walk_archive(temp.write("many.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    // Must be an ASSERT, since the loop indexes walk.entries by the member's position.
    ASSERT_EQ(walk.entries.size(), archive.members.size());
    for (size_t i = 0; i < archive.members.size(); ++i) {
        SCOPED_TRACE(archive.members[i].name);
        EXPECT_EQ(walk.entries[i].name, archive.members[i].name);
        EXPECT_EQ(walk.entries[i].crc, crc_of_bytes(archive.members[i].data));
        EXPECT_EQ(walk.entries[i].read_result, 0) << walk.entries[i].read_failure;
        EXPECT_EQ(walk.entries[i].data, archive.members[i].data);
    }
    // An empty message means that the walk stopped because the directory was used up, not because
    // a header was refused.
    EXPECT_EQ(walk.end_failure, "");
}

TEST(ZipDirectory, EntryFieldsComeFromTheCentralHeader)
{
    TestMember member = deflated("x.rom", sample_data(1000, 14));
    member.version_needed = 20;
    member.os_needed = 0;
    member.central_extra = Bytes(9, 0);
    member.central_comment = Bytes(4, 'k');
    TempDir temp;
    std::string path = temp.write("fields.zip", one_member_zip(member));
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    ASSERT_NE(archive, nullptr);
    const ZipEntry* entry = next_zip_entry(*archive);
    ASSERT_NE(entry, nullptr);
    // The pointer leads to the archive's own entry field, not to a new object. A caller that needs
    // a value after the next call should copy it first.
    EXPECT_EQ(entry, &archive->entry);
    EXPECT_EQ(entry->signature, 0x02014B50u);
    EXPECT_EQ(entry->version_made, 20);
    EXPECT_EQ(entry->host_os, 3);
    EXPECT_EQ(entry->version_needed, 20);
    EXPECT_EQ(entry->method, 8);
    // In the DOS date format 0x21 is day 1 (low five bits), month 1 (next four) and year 0, which
    // is 1 January 1980.
    EXPECT_EQ(entry->mod_date, 0x21);
    EXPECT_EQ(entry->uncompressed_size, 1000u);
    EXPECT_EQ(entry->compressed_size, deflate_raw(member.data).size());
    EXPECT_EQ(entry->name_length, 5);
    EXPECT_EQ(entry->extra_length, 9);
    EXPECT_EQ(entry->comment_length, 4);
    // The upper half, 0x81A4, is octal 100644, the Unix mode of a regular file.
    EXPECT_EQ(entry->external_attributes, 0x81A40000u);
    EXPECT_EQ(entry->local_header_offset, 0u);
    // The whole header has been stepped over: 46 fixed bytes, name, extra field and comment make
    // 64. The position counts from the start of the directory, as the member's local header and
    // data come before it in the file.
    EXPECT_EQ(archive->dir_pos, 46u + 5 + 9 + 4);
    EXPECT_EQ(next_zip_entry(*archive), nullptr);
    EXPECT_FALSE(archive->failure.is_reported());
}

TEST(ZipDirectory, NameOfLengthZeroGivesAnEmptyName)
{
    TempDir temp;
    Walk walk = walk_archive(temp.write("noname.zip", one_member_zip(stored("", sample_data(10, 15)))));
    ASSERT_TRUE(walk.opened);
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].name, "");
    EXPECT_EQ(walk.entries[0].read_result, 0);
}

TEST(ZipDirectory, ANameEndsAtItsFirstZeroByte)
{
    // The stored names are built with an explicit length, because a plain literal would end at its
    // first zero. "game.rom\0.txt" counts 8 + 1 + 4 = 13 bytes.
    struct Case {
        std::string stored_name;
        std::string name;
    };
    const Case cases[] = {
        {std::string("game.rom\0", 9), "game.rom"},  // a writer that counts the terminator
        {std::string("game.rom\0.txt", 13), "game.rom"},
        {std::string("\0game.rom", 9), ""},
        {std::string("a\0\0", 3), "a"},
    };
    TempDir temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name after the cut one shows that the directory is still stepped by the
        // stored length.
        TestArchive archive;
        archive.members = {stored(c.stored_name, sample_data(10, 21)), stored("next.rom", sample_data(10, 22))};
        Walk walk = walk_archive(temp.write("zero.zip", build_zip(archive)));
        ASSERT_TRUE(walk.opened) << walk.open_failure;
        ASSERT_EQ(walk.entries.size(), 2u);
        EXPECT_EQ(walk.entries[0].name, c.name);
        EXPECT_EQ(walk.entries[0].read_result, 0);
        EXPECT_EQ(walk.entries[1].name, "next.rom");
    }
}

// The archive is built by a function, so the work is done when the case runs and not while the
// table is set up. An empty expected_end stands for a walk that ends without a failure.
struct DirectoryCase {
    const char* label;
    std::function<Bytes()> make;
    size_t expected_entries;
    const char* expected_end;
};

// The cases below compute offsets from these sizes: names of 3, 3 and 5 bytes, 10 bytes of data
// each, and so a directory of 3 * 46 + 11 = 149 bytes. Changing a name or a data length here means
// redoing their sums.
TestArchive three_members()
{
    TestArchive archive;
    archive.members = {stored("one", sample_data(10, 16)), stored("two", sample_data(10, 17)),
                       stored("three", sample_data(10, 18))};
    return archive;
}

const DirectoryCase DIRECTORY_CASES[] = {
    {"name runs past the directory",
     [] {
         TestArchive archive = three_members();
         // The second header starts at 46 + 3 = 49 and its name at 95, which leaves 54 bytes of
         // directory for a stated 500. Only the first entry is handed out.
         archive.members[1].central_name_length = 500;
         return build_zip(archive);
     },
     1, "Invalid filename length in directory"},
    {"directory size cuts the last name",
     [] {
         TestArchive archive = three_members();
         // One byte short at 148. The last header starts at 98 and needs 46 + 5 = 51 bytes, but
         // only 50 remain.
         archive.dir_size = 3 * 46 + 3 + 3 + 5 - 1;
         return build_zip(archive);
     },
     2, "Invalid filename length in directory"},
    {"fewer than 46 bytes after the last header",
     [] {
         TestArchive archive = three_members();
         archive.dir_size = 3 * 46 + 3 + 3 + 5 + 10;  // takes 10 bytes of the end record
         return build_zip(archive);
     },
     3, "Invalid filename length in directory"},
    {"extra field and comment may run past the directory",
     [] {
         TestArchive archive = three_members();
         archive.members[2].central_comment = bytes_of("a comment of the last member");
         // The size ends exactly behind the last name, so the 28-byte comment lies wholly outside
         // it. The entry is still listed, because only the fixed header and the name have to fit.
         archive.dir_size = 3 * 46 + 3 + 3 + 5;
         return build_zip(archive);
     },
     3, ""},
    {"extra length that jumps far past the end",
     [] {
         TestArchive archive = three_members();
         archive.members[0].central_extra = Bytes(4, 0);
         Bytes bytes = build_zip(archive);
         // The three local records take 43 + 43 + 45 = 131 bytes, which is where the directory
         // starts. The extra length is at offset 30 of a central header, so the field is at 161,
         // low byte first. It is patched after building, so the real extra field keeps its 4
         // bytes.
         size_t first_extra_length_at = (30 + 3 + 10) + (30 + 3 + 10) + (30 + 5 + 10) + 30;
         bytes[first_extra_length_at] = 0xFF;  // extra length 0xFFFF
         bytes[first_extra_length_at + 1] = 0xFF;
         return bytes;
     },
     1, ""},
};

// googletest calls this to print the parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const DirectoryCase& test_case, std::ostream* out) { *out << test_case.label; }

class DirectoryWalk : public ::testing::TestWithParam<DirectoryCase> {};

// A damaged directory does not stop the archive from opening in any of these cases; the damage
// shows only in the number of entries and the final message.
TEST_P(DirectoryWalk, EndsAsExpected)
{
    const DirectoryCase& test_case = GetParam();
    TempDir temp;
    Walk walk = walk_archive(temp.write("dir.zip", test_case.make()));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.entries.size(), test_case.expected_entries);
    EXPECT_EQ(walk.end_failure, test_case.expected_end);
}

// googletest needs unique test names made of letters, digits and underscores, and the labels
// contain spaces, so they pass through case_name.
INSTANTIATE_TEST_SUITE_P(Cases, DirectoryWalk, ::testing::ValuesIn(DIRECTORY_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

// Stepping to the next header doesn't depend on the member's data being readable. The second
// entry's empty message also shows that the first one's failure is not carried over.
TEST(ZipDirectory, AFailedReadDoesNotStopTheWalk)
{
    TestArchive archive;
    TestMember unsupported = stored("deflate64.rom", sample_data(50, 19));
    unsupported.method = 9;
    archive.members = {unsupported, stored("fine.rom", sample_data(50, 20))};
    TempDir temp;
    Walk walk = walk_archive(temp.write("mixed.zip", build_zip(archive)));
    ASSERT_EQ(walk.entries.size(), 2u);
    EXPECT_EQ(walk.entries[0].read_result, -2);
    EXPECT_EQ(walk.entries[0].read_failure, "Compression method unsupported");
    EXPECT_EQ(walk.entries[1].read_result, 0);
    EXPECT_EQ(walk.entries[1].read_failure, "");
}

}  // namespace
