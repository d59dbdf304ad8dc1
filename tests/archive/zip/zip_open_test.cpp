// Opening ZIP archives: every refusal with its message, the end record fields, and the
// search for the end record behind comments and junk.
#include <gtest/gtest.h>

#include <functional>

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

// --- Opening -------------------------------------------------------------------------

struct OpenCase {
    const char* label;
    // Called inside the test body, so the table itself holds no archive bytes.
    std::function<Bytes()> make;
    const char* expected_short;
};

// A good archive for the cases to damage. Header, name and data take 30 + 5 + 100 bytes, so the
// directory starts at 135; it takes 46 + 5 = 51 bytes, and the 22-byte end record closes the file
// at 208.
TestArchive sound_archive()
{
    TestArchive archive;
    archive.members = {stored("a.rom", sample_data(100, 1))};
    return archive;
}

const OpenCase OPEN_CASES[] = {
    {"empty file", [] { return Bytes{}; }, "Empty file"},
    {"shorter than an end record",
     [] {
         // 21 bytes: the signature is intact, but a whole end record needs 22.
         Bytes bytes = end_record_bytes(1, 0, 0, 0);
         bytes.pop_back();
         return bytes;
     },
     "Reading ECD"},
    {"no end signature", [] { return sample_data(5000, 3); }, "Reading ECD"},
    {"signature too close to the end",
     [] {
         // sample_data yields only the letters A to J, so the signature can come only from the
         // record appended here. Without its last byte, 21 bytes remain from the signature on, one
         // too few.
         Bytes bytes = sample_data(100, 4);
         Bytes record = end_record_bytes(1, 0, 0, 0);
         bytes.insert(bytes.end(), record.begin(), record.end() - 1);
         return bytes;
     },
     "Reading ECD"},
    {"zero entries", [] { return end_record_bytes(0, 0, 0, 0); }, "Cannot span disks"},
    {"this disk differs from the directory's disk",
     [] {
         TestArchive archive = sound_archive();
         archive.this_disk = 1;
         return build_zip(archive);
     },
     "Cannot span disks"},
    {"entries on this disk differ from the total",
     [] {
         TestArchive archive = sound_archive();
         // The total still follows the one listed member, so the record says 2 here and 1 in all.
         archive.entries_this_disk = 2;
         return build_zip(archive);
     },
     "Cannot span disks"},
    {"directory offset past the end of the file",
     [] {
         TestArchive archive = sound_archive();
         archive.dir_offset = 0x7FFFFFF0;
         return build_zip(archive);
     },
     "Seeking to central directory"},
    {"directory offset 0xFFFFFFFF with a size of 0xFFFFFFFF",
     [] {
         TestArchive archive = sound_archive();
         // Added in 32 bits, offset and size wrap to 0xFFFFFFFE. The expected message is the one
         // for seeking, so the offset must be judged before the size.
         archive.dir_offset = 0xFFFFFFFF;
         archive.dir_size = 0xFFFFFFFF;
         return build_zip(archive);
     },
     "Seeking to central directory"},
    {"directory size runs past the end of the file",
     [] {
         TestArchive archive = sound_archive();
         archive.dir_size = 0xFFFFFF00;
         return build_zip(archive);
     },
     "Reading central directory"},
    {"directory one byte longer than the file holds",
     [] {
         // Built only for its length. dir_size is a fixed four-byte field, so the second archive
         // with the altered value is also 208 bytes long.
         Bytes bytes = build_zip(sound_archive());
         // The directory ends where the end record starts; 22 + 1 more runs past the end.
         TestArchive archive = sound_archive();
         uint32_t dir_offset = 30 + 5 + 100;
         // 208 - 135 + 1 = 74, which would end at byte 209 of a 208-byte file.
         archive.dir_size = static_cast<uint32_t>(bytes.size()) - dir_offset + 1;
         return build_zip(archive);
     },
     "Reading central directory"},
    {"directory of 0 bytes",
     [] {
         TestArchive archive = sound_archive();
         // The record still counts one entry, so an empty directory is refused instead of opening
         // as an archive without members.
         archive.dir_size = 0;
         return build_zip(archive);
     },
     "Reading central directory"},
};

// GoogleTest finds this overload by its argument type and prints the label of a failing case
// instead of raw bytes. It has to stay in the namespace of OpenCase.
void PrintTo(const OpenCase& test_case, std::ostream* out) { *out << test_case.label; }

class OpenRefusal : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenRefusal, IsRefusedWithItsMessage)
{
    const OpenCase& test_case = GetParam();
    TempDir temp;
    std::string path = temp.write("case.zip", test_case.make());
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    EXPECT_EQ(archive, nullptr);
    EXPECT_EQ(short_message_of(failure), test_case.expected_short);
    EXPECT_NE(failure.long_message, nullptr);
}

// Test names may hold only letters, digits and underscores and must be unique, so two labels must
// not become equal once case_name has replaced their other characters.
INSTANTIATE_TEST_SUITE_P(Cases, OpenRefusal, ::testing::ValuesIn(OPEN_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

TEST(ZipOpen, MissingFileIsAFilesystemFailure)
{
    TempDir temp;
    ZipFailure failure;
    EXPECT_EQ(open_zip_archive((temp.path / "absent.zip").string(), failure), nullptr);
    EXPECT_EQ(short_message_of(failure), "Opening for reading");
    EXPECT_STREQ(failure.long_message, "Your filesystem seems to be corrupt, please check it");
}

TEST(ZipOpen, SuccessFillsTheEndRecordFields)
{
    TempDir temp;
    TestArchive archive;
    archive.members = {stored("a", Bytes{'x'}), deflated("b", sample_data(500, 5))};
    archive.comment = "hello";
    Bytes bytes = build_zip(archive);
    std::string path = temp.write("ok.zip", bytes);

    // Starts with a failure already set, so the check of is_reported below shows that a successful
    // open clears what the caller passed in.
    ZipFailure failure = ZIP_READING_ECD;
    std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(failure.is_reported());
    EXPECT_EQ(opened->path, path);
    EXPECT_EQ(opened->file_size, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(opened->end_signature, 0x06054B50u);
    EXPECT_EQ(opened->entries_total, 2);
    EXPECT_EQ(opened->entries_this_disk, 2);
    EXPECT_EQ(opened->end_record.size(), 22u + 5u);
    EXPECT_EQ(opened->comment, "hello");
    EXPECT_EQ(opened->central_dir.size(), opened->dir_size);
    // No entry has been taken yet, so the position in the directory is still at its start.
    EXPECT_EQ(opened->dir_pos, 0u);
    // Closing leaves the caller's handle null, which is why the same variable can be passed again
    // below.
    close_zip_archive(opened);
    EXPECT_EQ(opened, nullptr);
    close_zip_archive(opened);  // a null handle is accepted
}

// The byte example of the format notes, taken literally.
TEST(ZipOpen, ReadsTheWorkedExample)
{
    // One stored member "A" holding 'x'. The local part takes 30 + 1 + 1 = 32 bytes, the 0x20
    // given as directory offset; the directory header takes 46 + 1 = 47, the 0x2F given as its
    // size. Fields are little-endian: 83 16 DC 8C reads as 0x8CDC1683.
    const Bytes example = {
        0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x83, 0x16, 0xDC, 0x8C, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x41,
        0x78,
        0x50, 0x4B, 0x01, 0x02, 0x14, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x83, 0x16, 0xDC, 0x8C, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x41,
        0x50, 0x4B, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x2F, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    TempDir temp;
    Walk walk = walk_archive(temp.write("example.zip", example));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].name, "A");
    EXPECT_EQ(walk.entries[0].crc, 0x8CDC1683u);
    EXPECT_EQ(walk.entries[0].read_result, 0);
    EXPECT_EQ(walk.entries[0].data, Bytes{'x'});
    EXPECT_EQ(walk.end_failure, "");
}

// --- Finding the end record ----------------------------------------------------------

TEST(ZipEndRecord, IsFoundBehindAnArchiveCommentLongerThanTheFirstSearch)
{
    TempDir temp;
    // With 2027 the end signature lies 2027 + 22 = 2049 bytes before the end of the file, one past
    // 2048. 65535 is the longest comment the 16-bit length field can state.
    for (size_t comment_size : {2027u, 2100u, 5000u, 65535u}) {
        TestArchive archive = sound_archive();
        archive.comment = std::string(comment_size, 'c');
        Walk walk = walk_archive(temp.write("comment.zip", build_zip(archive)));
        ASSERT_TRUE(walk.opened) << comment_size << ": " << walk.open_failure;
        ASSERT_EQ(walk.entries.size(), 1u);
        EXPECT_EQ(walk.entries[0].read_result, 0);
    }
}

TEST(ZipEndRecord, IsFoundBeforeTrailingJunkAndTheCommentViewStopsAtTheFile)
{
    TempDir temp;
    TestArchive archive = sound_archive();
    archive.comment = "short";
    // The record now lies 22 + 5 + 9000 = 9027 bytes before the end, and junk made of the letters
    // A to J cannot form a signature.
    archive.trailing = sample_data(9000, 6);
    Walk walk = walk_archive(temp.write("junk.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.entries.size(), 1u);

    // A comment length that claims more than the file holds.
    archive.trailing.clear();
    archive.comment_length = 60000;
    std::string path = temp.write("overlong.zip", build_zip(archive));
    ZipFailure failure;
    std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
    ASSERT_NE(opened, nullptr);
    // The claimed length is kept as read, while the text is cut to the 5 bytes the file holds.
    EXPECT_EQ(opened->comment_length, 60000);
    EXPECT_EQ(opened->comment, "short");
}

TEST(ZipEndRecord, TheLaterOfTwoSignaturesWins)
{
    // The comment holds a second end record that lists only the first of two headers.
    TestArchive archive;
    archive.members = {stored("first.rom", sample_data(64, 7)), stored("other.rom", sample_data(64, 8))};
    Bytes plain = build_zip(archive);
    // Names of 9 characters and 64 stored bytes make each local part 103 bytes long, so the
    // directory starts at 206.
    uint32_t dir_offset = 2 * (30 + 9 + 64);
    uint32_t first_header_size = 46 + 9;
    // Guards the hand-made numbers, 206 + 110 + 22 = 338: with another layout the fake record
    // would point at the wrong place.
    ASSERT_EQ(plain.size(), dir_offset + 2 * first_header_size + 22);
    Bytes fake = end_record_bytes(1, first_header_size, dir_offset, 0);
    // The comment comes last, so adding it moves no header and the offset 206 in the fake record
    // stays right. Building from iterators keeps the record's zero bytes.
    archive.comment = std::string("padding") + std::string(fake.begin(), fake.end());

    TempDir temp;
    Walk walk = walk_archive(temp.write("two.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].name, "first.rom");

    // A signature that leaves fewer than 22 bytes after it is not a record.
    archive.comment = std::string("padding") + std::string(fake.begin(), fake.end() - 1);
    // With the fake record one byte short, the search goes on to the writer's own record, which
    // lists both members.
    walk = walk_archive(temp.write("short.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.entries.size(), 2u);
}

TEST(ZipEndRecord, LeadingBytesBeforeTheFirstHeaderAreHarmless)
{
    // Offsets in a self-extractor count from the start of the file, stub included.
    TestArchive archive = sound_archive();
    // The writer counts these bytes in its offsets: the local header is stated at 700 and the
    // directory at 700 + 135 = 835.
    archive.leading = sample_data(700, 9);
    TempDir temp;
    Walk walk = walk_archive(temp.write("sfx.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].read_result, 0);
}

}  // namespace
