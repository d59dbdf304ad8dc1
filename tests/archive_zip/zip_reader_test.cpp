// The ZIP reader against archives built by the test writer: refusals at opening, the walk
// over the central directory, and reading members, each failure with its exact message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>

#include "archive/zip/zip_inflate.h"
#include "archive/zip/zip_reader.h"
#include "archive_zip/zip_test_files.h"
#include "archive_zip/zip_test_writer.h"

namespace {

// Only the name and data are set. Every optional field stays unset, so the writer derives it from
// the data, and a test can then override the one field it is about.
TestMember stored(const std::string& name, const Bytes& data)
{
    TestMember member;
    member.name = name;
    member.data = data;
    return member;
}

// Starts from stored(), so the two kinds of member differ in nothing but the deflate flag.
TestMember deflated(const std::string& name, const Bytes& data)
{
    TestMember member = stored(name, data);
    member.deflate = true;
    return member;
}

// The member is copied into the archive, so a test can build the same member once to measure it
// and again with a field changed.
Bytes one_member_zip(const TestMember& member)
{
    TestArchive archive;
    archive.members.push_back(member);
    return build_zip(archive);
}

// GoogleTest names of table cases: the label with every non-alphanumeric turned into '_'.
std::string case_name(const char* label)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter name, and names must
    // be unique within a suite. Two labels that differ only in punctuation would therefore
    // collide.
    std::string name;
    for (const char* c = label; *c != 0; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// Keeps the low byte of each mt19937 draw. The standard fixes that generator's sequence, so a seed
// gives the same bytes on every platform and a failure can be repeated.
Bytes random_bytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes data(size);
    for (uint8_t& byte : data) {
        byte = static_cast<uint8_t>(generator());
    }
    return data;
}

// --- Opening -------------------------------------------------------------------------

struct OpenCase {
    const char* label;
    // A function rather than ready bytes, so each archive is built when its case runs and not
    // while the table is being initialised.
    std::function<Bytes()> make;
    const char* expected_short;
};

// The baseline that most opening cases damage in one field. Its layout is 30 + 5 + 100 = 135 bytes
// of local header, name and data, then 46 + 5 = 51 bytes of directory, then a 22-byte end record:
// 208 bytes in all.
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
         // An end record with no comment is 22 bytes. Dropping one leaves 21, so the signature is
         // present but no whole record fits in the file.
         Bytes bytes = end_record_bytes(1, 0, 0, 0);
         bytes.pop_back();
         return bytes;
     },
     "Reading ECD"},
    {"no end signature", [] { return sample_data(5000, 3); }, "Reading ECD"},
    {"signature too close to the end",
     [] {
         Bytes bytes = sample_data(100, 4);
         Bytes record = end_record_bytes(1, 0, 0, 0);
         // Unlike the case of the 21-byte file, this one is long enough at 121 bytes. The
         // signature still has only 21 bytes from its start to the end of the file, so it must not
         // be taken for a record.
         bytes.insert(bytes.end(), record.begin(), record.end() - 1);
         return bytes;
     },
     "Reading ECD"},
    {"zero entries", [] { return end_record_bytes(0, 0, 0, 0); }, "Cannot span disks"},
    {"this disk differs from the directory's disk",
     [] {
         // The directory's start disk stays 0, so the two disk numbers disagree.
         TestArchive archive = sound_archive();
         archive.this_disk = 1;
         return build_zip(archive);
     },
     "Cannot span disks"},
    {"entries on this disk differ from the total",
     [] {
         TestArchive archive = sound_archive();
         // The total still follows from the single member, giving 2 entries on this disk against 1
         // overall.
         archive.entries_this_disk = 2;
         return build_zip(archive);
     },
     "Cannot span disks"},
    {"directory offset past the end of the file",
     [] {
         TestArchive archive = sound_archive();
         // This offset still fits a signed 32-bit integer, so the refusal has to come from
         // comparing it with the file and not from a sign change.
         archive.dir_offset = 0x7FFFFFF0;
         return build_zip(archive);
     },
     "Seeking to central directory"},
    {"directory offset 0xFFFFFFFF with a size of 0xFFFFFFFF",
     [] {
         TestArchive archive = sound_archive();
         // Added in 32 bits, these two values would wrap to 0xFFFFFFFE. The expected message shows
         // that the offset is refused by itself, before the size plays a part.
         archive.dir_offset = 0xFFFFFFFF;
         archive.dir_size = 0xFFFFFFFF;
         return build_zip(archive);
     },
     "Seeking to central directory"},
    {"directory size runs past the end of the file",
     [] {
         TestArchive archive = sound_archive();
         // The offset stays correct, so the seek succeeds and the failure moves on to reading the
         // directory.
         archive.dir_size = 0xFFFFFF00;
         return build_zip(archive);
     },
     "Reading central directory"},
    {"directory one byte longer than the file holds",
     [] {
         // Built once just to learn the file's length, which a changed dir_size does not alter.
         // The claimed size comes to 208 - 135 + 1 = 74 bytes, where 73 remain after the
         // directory's offset.
         Bytes bytes = build_zip(sound_archive());
         // The directory ends where the end record starts; 22 + 1 more runs past the end.
         TestArchive archive = sound_archive();
         uint32_t dir_offset = 30 + 5 + 100;
         archive.dir_size = static_cast<uint32_t>(bytes.size()) - dir_offset + 1;
         return build_zip(archive);
     },
     "Reading central directory"},
    {"directory of 0 bytes",
     [] {
         TestArchive archive = sound_archive();
         // The end record still counts one entry, yet a size of 0 is refused at opening and not
         // treated as a directory with nothing to walk.
         archive.dir_size = 0;
         return build_zip(archive);
     },
     "Reading central directory"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in failure
// messages. Without it, the raw bytes of the struct would be shown.
void PrintTo(const OpenCase& test_case, std::ostream* out) { *out << test_case.label; }

class OpenRefusal : public ::testing::TestWithParam<OpenCase> {};

// Checks both ways a refusal is visible to the caller: a null handle, and a failure that carries
// the expected short message along with some long one.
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

// The lambda names each case after its label, so a single refusal can be picked with a test filter
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Cases, OpenRefusal, ::testing::ValuesIn(OPEN_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

// A file that cannot be opened is reported through the same ZipFailure as a damaged archive, here
// with the long text pinned as well.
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

    // Starts out as a reported failure on purpose. The check below then proves that a successful
    // open clears the caller's variable and does not merely leave it alone.
    ZipFailure failure = ZIP_READING_ECD;
    std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(failure.is_reported());
    EXPECT_EQ(opened->path, path);
    EXPECT_EQ(opened->file_size, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(opened->end_signature, 0x06054B50u);
    EXPECT_EQ(opened->entries_total, 2);
    EXPECT_EQ(opened->entries_this_disk, 2);
    // The stored record includes the archive comment: 22 fixed bytes plus the 5 of "hello".
    EXPECT_EQ(opened->end_record.size(), 22u + 5u);
    EXPECT_EQ(opened->comment, "hello");
    EXPECT_EQ(opened->central_dir.size(), opened->dir_size);
    // Opening loads the directory but hands out no entry, so the walk position is still at its
    // first byte.
    EXPECT_EQ(opened->dir_pos, 0u);
    // Takes the handle by reference and resets it, which is why the pointer can be checked for
    // null afterwards.
    close_zip_archive(opened);
    EXPECT_EQ(opened, nullptr);
    close_zip_archive(opened);  // a null handle is accepted
}

// The byte example of the format notes, taken literally.
TEST(ZipOpen, ReadsTheWorkedExample)
{
    // The numbers can be checked by hand. The local part takes 30 + 1 + 1 = 32 bytes, so the
    // directory offset is 0x20. The one directory header takes 46 + 1 = 47 bytes, so its size is
    // 0x2F.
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
    // ZIP numbers are little-endian: the bytes 83 16 DC 8C in the headers read as 0x8CDC1683.
    EXPECT_EQ(walk.entries[0].crc, 0x8CDC1683u);
    EXPECT_EQ(walk.entries[0].read_result, 0);
    EXPECT_EQ(walk.entries[0].data, Bytes{'x'});
    EXPECT_EQ(walk.end_failure, "");
}

// --- Finding the end record ----------------------------------------------------------

TEST(ZipEndRecord, IsFoundBehindAnArchiveCommentLongerThanTheFirstSearch)
{
    TempDir temp;
    // With a comment of 2027 bytes the record starts 2027 + 22 = 2049 bytes before the end of the
    // file, one more than 2 KiB. 65535 is the longest comment that the 16-bit length field can
    // state.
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
    // The record's comment length still says 5, so it does not lead to the end of the file. The
    // reader must accept a record even when other bytes follow its comment.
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
    // The field keeps the number as the file states it, while the comment itself is cut to the 5
    // bytes that are there. Code that needs the real length must use the comment's size and not
    // this field.
    EXPECT_EQ(opened->comment_length, 60000);
    EXPECT_EQ(opened->comment, "short");
}

TEST(ZipEndRecord, TheLaterOfTwoSignaturesWins)
{
    // The comment holds a second end record that lists only the first of two headers.
    TestArchive archive;
    archive.members = {stored("first.rom", sample_data(64, 7)), stored("other.rom", sample_data(64, 8))};
    Bytes plain = build_zip(archive);
    // Each local part takes 30 + 9 + 64 = 103 bytes, so the directory starts at 206. Both names
    // have 9 characters, which makes each directory header 55 bytes.
    uint32_t dir_offset = 2 * (30 + 9 + 64);
    uint32_t first_header_size = 46 + 9;
    // Guards the arithmetic above: 206 + 2 * 55 + 22 = 338. If the writer's layout changed, the
    // fake record would point at the wrong place and the test would fail for a misleading reason.
    ASSERT_EQ(plain.size(), dir_offset + 2 * first_header_size + 22);
    // Points at the real directory but claims one entry and 55 bytes, so the number of entries
    // found tells which record was used. The comment comes last in the file, so adding it leaves
    // this offset valid.
    Bytes fake = end_record_bytes(1, first_header_size, dir_offset, 0);
    archive.comment = std::string("padding") + std::string(fake.begin(), fake.end());

    TempDir temp;
    Walk walk = walk_archive(temp.write("two.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].name, "first.rom");

    // A signature that leaves fewer than 22 bytes after it is not a record.
    archive.comment = std::string("padding") + std::string(fake.begin(), fake.end() - 1);
    // With 21 bytes left after the later signature starts, the search has to go on backwards to
    // the real record, which lists both members.
    walk = walk_archive(temp.write("short.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.entries.size(), 2u);
}

TEST(ZipEndRecord, LeadingBytesBeforeTheFirstHeaderAreHarmless)
{
    // Offsets in a self-extractor count from the start of the file, stub included.
    TestArchive archive = sound_archive();
    // The first local header now sits at 700 and the directory at 700 + 135 = 835. Reading the
    // member succeeds only if both offsets are used as they stand, with nothing added for the
    // stub.
    archive.leading = sample_data(700, 9);
    TempDir temp;
    Walk walk = walk_archive(temp.write("sfx.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].read_result, 0);
}

// --- Walking the directory -----------------------------------------------------------

TEST(ZipDirectory, HandsOutEveryEntryInOrderWithItsFields)
{
    TestArchive archive;
    // A folder entry is an ordinary member with no data. It is handed out like the others, and
    // reading it succeeds with zero bytes.
    TestMember directory = stored("games/", {});
    TestMember empty = stored("games/empty.rom", {});
    TestMember big = deflated("games/big.rom", random_bytes(100000, 10));  // several input blocks
    TestMember text = deflated("games/readme.txt", sample_data(20000, 11));
    TestMember raw = stored("games/raw.mx1", sample_data(777, 12));
    // The directory header and the local header of this member get extra fields of different
    // sizes, 5 and 33 bytes. Its data is found only if the local header's own length is used.
    raw.central_extra = {0x55, 0x54, 0x01, 0x00, 0x00};
    raw.central_comment = bytes_of("member comment");
    raw.local_extra = sample_data(33, 13);
    archive.members = {directory, empty, big, text, raw};
    TempDir temp;
    Walk walk = walk_archive(temp.write("many.zip", build_zip(archive)));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), archive.members.size());
    for (size_t i = 0; i < archive.members.size(); ++i) {
        SCOPED_TRACE(archive.members[i].name);
        EXPECT_EQ(walk.entries[i].name, archive.members[i].name);
        EXPECT_EQ(walk.entries[i].crc, crc_of_bytes(archive.members[i].data));
        EXPECT_EQ(walk.entries[i].read_result, 0) << walk.entries[i].read_failure;
        EXPECT_EQ(walk.entries[i].data, archive.members[i].data);
    }
    EXPECT_EQ(walk.end_failure, "");
}

TEST(ZipDirectory, EntryFieldsComeFromTheCentralHeader)
{
    TestMember member = deflated("x.rom", sample_data(1000, 14));
    member.version_needed = 20;
    member.os_needed = 0;
    // The extra field and the comment have different lengths, 9 and 4, so mixing up the two fields
    // would show in the checks below.
    member.central_extra = Bytes(9, 0);
    member.central_comment = Bytes(4, 'k');
    TempDir temp;
    std::string path = temp.write("fields.zip", one_member_zip(member));
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    ASSERT_NE(archive, nullptr);
    const ZipEntry* entry = next_zip_entry(*archive);
    ASSERT_NE(entry, nullptr);
    // The pointer refers to the one entry kept inside the archive, not to a separate object for
    // each member. Copy what is needed from it before asking for the next entry.
    EXPECT_EQ(entry, &archive->entry);
    EXPECT_EQ(entry->signature, 0x02014B50u);
    EXPECT_EQ(entry->version_made, 20);
    EXPECT_EQ(entry->host_os, 3);
    EXPECT_EQ(entry->version_needed, 20);
    EXPECT_EQ(entry->method, 8);
    EXPECT_EQ(entry->mod_date, 0x21);
    EXPECT_EQ(entry->uncompressed_size, 1000u);
    EXPECT_EQ(entry->compressed_size, deflate_raw(member.data).size());
    EXPECT_EQ(entry->name_length, 5);
    EXPECT_EQ(entry->extra_length, 9);
    EXPECT_EQ(entry->comment_length, 4);
    EXPECT_EQ(entry->external_attributes, 0x81A40000u);
    EXPECT_EQ(entry->local_header_offset, 0u);
    // The position already stands behind the whole header, at 46 + 5 + 9 + 4 = 64, when the entry
    // is handed out. Reading the member therefore has no part in moving the walk on.
    EXPECT_EQ(archive->dir_pos, 46u + 5 + 9 + 4);
    EXPECT_EQ(next_zip_entry(*archive), nullptr);
    // Null alone does not tell a finished walk from a broken one. Callers have to look at the
    // archive's failure, which stays unreported at a normal end.
    EXPECT_FALSE(archive->failure.is_reported());
}

// An empty name must not be mistaken for the end of the directory: the entry is still handed out
// and can be read.
TEST(ZipDirectory, NameOfLengthZeroGivesAnEmptyName)
{
    TempDir temp;
    Walk walk = walk_archive(temp.write("noname.zip", one_member_zip(stored("", sample_data(10, 15)))));
    ASSERT_TRUE(walk.opened);
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].name, "");
    EXPECT_EQ(walk.entries[0].read_result, 0);
}

struct DirectoryCase {
    const char* label;
    std::function<Bytes()> make;
    // Entries handed out before the walk stops. Damage in a later header does not take back the
    // earlier ones.
    size_t expected_entries;
    // An empty text means that the walk ends normally, without a failure.
    const char* expected_end;
};

// The names take 3, 3 and 5 bytes, so the directory is 49 + 49 + 51 = 149 bytes and starts at 43 +
// 43 + 45 = 131. The cases below count on these sizes.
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
         // The second header's name starts at 49 + 46 = 95, leaving 54 bytes of directory for a
         // claimed 500.
         archive.members[1].central_name_length = 500;
         return build_zip(archive);
     },
     1, "Invalid filename length in directory"},
    {"directory size cuts the last name",
     [] {
         TestArchive archive = three_members();
         // One byte less than the full 149. The fixed part of the third header still fits, ending
         // at 144, but its name would end at 149 in a directory of 148 bytes.
         archive.dir_size = 3 * 46 + 3 + 3 + 5 - 1;
         return build_zip(archive);
     },
     2, "Invalid filename length in directory"},
    {"fewer than 46 bytes after the last header",
     [] {
         TestArchive archive = three_members();
         // The 10 leftover bytes cannot hold a header of 46, and that counts as damage although
         // all three members were handed out.
         archive.dir_size = 3 * 46 + 3 + 3 + 5 + 10;  // takes 10 bytes of the end record
         return build_zip(archive);
     },
     3, "Invalid filename length in directory"},
    {"extra field and comment may run past the directory",
     [] {
         TestArchive archive = three_members();
         archive.members[2].central_comment = bytes_of("a comment of the last member");
         // Leaves the 28-byte comment of the last header outside the directory. Only the fixed
         // part and the name have to lie inside, so the entry is good and the walk ends without a
         // failure.
         archive.dir_size = 3 * 46 + 3 + 3 + 5;
         return build_zip(archive);
     },
     3, ""},
    {"extra length that jumps far past the end",
     [] {
         TestArchive archive = three_members();
         // TestMember has no override for the length of the central extra field, so the case
         // builds a sound archive and then patches the finished bytes.
         archive.members[0].central_extra = Bytes(4, 0);
         Bytes bytes = build_zip(archive);
         // The three local parts add up to 131 bytes, and the extra length lies 30 bytes into the
         // first directory header, so the patch goes to offset 161.
         size_t first_extra_length_at = (30 + 3 + 10) + (30 + 3 + 10) + (30 + 5 + 10) + 30;
         // The next header would start at 46 + 3 + 65535 = 65584, far behind the directory's end.
         // A position past the end finishes the walk quietly, unlike leftover bytes too few for a
         // header.
         bytes[first_extra_length_at] = 0xFF;  // extra length 0xFFFF
         bytes[first_extra_length_at + 1] = 0xFF;
         return bytes;
     },
     1, ""},
};

void PrintTo(const DirectoryCase& test_case, std::ostream* out) { *out << test_case.label; }

class DirectoryWalk : public ::testing::TestWithParam<DirectoryCase> {};

// Walks the whole archive and compares both the number of entries and the reason for stopping.
// Opening must succeed in each case, since these damages lie in the directory's headers or its
// stated size.
TEST_P(DirectoryWalk, EndsAsExpected)
{
    const DirectoryCase& test_case = GetParam();
    TempDir temp;
    Walk walk = walk_archive(temp.write("dir.zip", test_case.make()));
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.entries.size(), test_case.expected_entries);
    EXPECT_EQ(walk.end_failure, test_case.expected_end);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryWalk, ::testing::ValuesIn(DIRECTORY_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

TEST(ZipDirectory, AFailedReadDoesNotStopTheWalk)
{
    TestArchive archive;
    TestMember unsupported = stored("deflate64.rom", sample_data(50, 19));
    // Changes only the method in the directory; the data is still written as stored.
    unsupported.method = 9;
    archive.members = {unsupported, stored("fine.rom", sample_data(50, 20))};
    TempDir temp;
    Walk walk = walk_archive(temp.write("mixed.zip", build_zip(archive)));
    ASSERT_EQ(walk.entries.size(), 2u);
    EXPECT_EQ(walk.entries[0].read_result, -2);
    EXPECT_EQ(walk.entries[0].read_failure, "Compression method unsupported");
    EXPECT_EQ(walk.entries[1].read_result, 0);
    // The failure of the first read must not linger and be reported against the second member.
    EXPECT_EQ(walk.entries[1].read_failure, "");
}

// --- Reading members -----------------------------------------------------------------

struct ReadCase {
    const char* label;
    std::function<Bytes()> make;
    // In these cases 0 is success, -1 a failed seek or read in the file, -2 a member of a kind the
    // reader does not handle, and -3 sizes or data that contradict each other.
    int expected_result;
    const char* expected_short;
};

const Bytes TEXT = sample_data(6000, 21);

TestMember deflated_text()
{
    return deflated("t.rom", TEXT);
}

const ReadCase READ_CASES[] = {
    {"stored", [] { return one_member_zip(stored("s.rom", TEXT)); }, 0, ""},
    {"deflated", [] { return one_member_zip(deflated_text()); }, 0, ""},
    {"stored empty member", [] { return one_member_zip(stored("e.rom", {})); }, 0, ""},
    {"deflated empty member", [] { return one_member_zip(deflated("e.rom", {})); }, 0, ""},
    {"stored sizes differ",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // Stored data is copied as it is, so both sizes must be equal; here they are 6000 and
         // 5000.
         member.uncompressed_size = 5000;
         return one_member_zip(member);
     },
     -3, "Wrong uncompressed size in store compression"},
    {"stored with version needed 21 is read",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // One above the 20 of a deflated member. The version is held against deflated members
         // only, so a stored one is still read.
         member.version_needed = 21;
         return one_member_zip(member);
     },
     0, ""},
    {"deflated with version needed 21",
     [] {
         TestMember member = deflated_text();
         member.version_needed = 21;
         return one_member_zip(member);
     },
     -2, "Version too new"},
    {"deflated with a system byte",
     [] {
         TestMember member = deflated_text();
         member.os_needed = 3;
         return one_member_zip(member);
     },
     -2, "OS not supported"},
    {"deflated on another disk",
     [] {
         TestMember member = deflated_text();
         member.disk_start = 1;
         return one_member_zip(member);
     },
     -2, "Cannot span disks"},
    {"stored on another disk is read",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // As with the version, the disk number makes a deflated member fail but not a stored one.
         member.disk_start = 1;
         return one_member_zip(member);
     },
     0, ""},
    {"unsupported method",
     [] {
         TestMember member = deflated_text();
         member.method = 9;
         return one_member_zip(member);
     },
     -2, "Compression method unsupported"},
    {"deflated with compressed size 0",
     [] {
         TestMember member = deflated_text();
         member.compressed_size = 0;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to more than stated",
     [] {
         TestMember member = deflated_text();
         // The caller's buffer is sized from this field, so inflating must stop at 100 bytes
         // although the stream holds 6000.
         member.uncompressed_size = 100;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to one byte more than stated",
     [] {
         TestMember member = deflated_text();
         member.uncompressed_size = static_cast<uint32_t>(TEXT.size() - 1);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to fewer than stated",
     [] {
         TestMember member = deflated_text();
         // The output has to match the stated size exactly. A stream that ends cleanly after 6000
         // bytes is refused when 6001 were promised, just as 5999 is.
         member.uncompressed_size = static_cast<uint32_t>(TEXT.size() + 1);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated data cut short",
     [] {
         TestMember member = deflated_text();
         member.compressed_size = static_cast<uint32_t>(deflate_raw(TEXT).size() - 5);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"bytes after the end of the deflate stream are tolerated",
     [] {
         TestMember member = deflated_text();
         // The 4 extra bytes come from whatever follows the member in the file. The stream marks
         // its own end, so they are left unused.
         member.compressed_size = static_cast<uint32_t>(deflate_raw(TEXT).size() + 4);
         return one_member_zip(member);
     },
     0, ""},
    {"deflated compressed size beyond the file",
     [] {
         TestMember member = deflated_text();
         // The stream is whole, but the claimed input reaches far past the file. This is reported
         // as an inflate failure with -3, whereas a stored member in the same situation gives -1.
         member.compressed_size = 0xFFFFFFF0;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"not deflate data at all",
     [] {
         TestMember member = stored("junk.rom", Bytes(64, 0xFF));  // block type 3 is invalid
         member.method = 8;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"stored data beyond the file",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // Both sizes are raised together. Otherwise the check for equal sizes would refuse the
         // member before any data is read.
         member.compressed_size = 200000;
         member.uncompressed_size = 200000;
         return one_member_zip(member);
     },
     -1, "Reading compressed data"},
    {"local header offset past the end",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // The first value that a signed 32-bit integer cannot hold, so an offset kept in one
         // would turn negative instead of lying past the end.
         member.local_header_offset = 0x80000000;
         return one_member_zip(member);
     },
     -1, "Seeking to header"},
    {"local header cut by the end of the file",
     [] {
         TestMember member = stored("s.rom", TEXT);
         size_t size = one_member_zip(member).size();
         // Leaves 29 bytes behind the offset, one short of a local header. The seek succeeds and
         // the read that follows fails, which gives a different message from the case before.
         member.local_header_offset = static_cast<uint32_t>(size - 29);
         return one_member_zip(member);
     },
     -1, "Reading header"},
    {"local name length points past the end",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // The directory still states the right length of 5. The data's position is computed from
         // the local header, here 30 + 65535, which is past the end of this file of about 6 KB.
         member.local_name_length = 0xFFFF;
         return one_member_zip(member);
     },
     -1, "Seeking to compressed data"},
    {"local extra length points past the end",
     [] {
         TestMember member = deflated_text();
         member.local_extra_length = 0xFFFF;
         return one_member_zip(member);
     },
     -1, "Seeking to compressed data"},
    {"local header lengths differ from the directory's",
     [] {
         TestMember member = deflated_text();
         // The data starts at 30 + 5 + 300 = 335, while the directory's lengths would suggest 35.
         // Inflating from there would begin inside the extra field.
         member.local_extra = sample_data(300, 22);
         return one_member_zip(member);
     },
     0, ""},
};

void PrintTo(const ReadCase& test_case, std::ostream* out) { *out << test_case.label; }

class MemberRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MemberRead, GivesItsResultAndNeverWritesPastTheBuffer)
{
    const ReadCase& test_case = GetParam();
    TempDir temp;
    std::string path = temp.write("member.zip", test_case.make());
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    ASSERT_NE(archive, nullptr) << short_message_of(failure);
    const ZipEntry* entry = next_zip_entry(*archive);
    ASSERT_NE(entry, nullptr);

    // Guard bytes behind the buffer show any write past uncompressed_size.
    constexpr size_t GUARD = 64;
    // Sized from the entry's own claim, as a caller would do it, so the cases that state too small
    // a size really put the limit to the test.
    Bytes buffer(entry->uncompressed_size + GUARD, 0xA5);
    int result = read_zip_entry(*entry, *archive, buffer.data());
    EXPECT_EQ(result, test_case.expected_result);
    EXPECT_EQ(short_message_of(archive->failure), test_case.expected_short);
    // Checked for failed reads too, because a refused member must not overrun the buffer either.
    for (size_t i = entry->uncompressed_size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], 0xA5) << "written past the buffer at " << i;
    }
    // After a failure the buffer may be partly filled, so its content is compared only when the
    // read succeeded.
    if (result == 0) {
        buffer.resize(entry->uncompressed_size);
        EXPECT_EQ(crc_of_bytes(buffer), entry->crc);
    }
    // The archive stays usable: the walk goes on to its end.
    EXPECT_EQ(next_zip_entry(*archive), nullptr);
    // Holds for the failing cases as well: asking for the next entry clears what the failed read
    // had reported.
    EXPECT_FALSE(archive->failure.is_reported());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemberRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

// The second read has to start again from the entry's own fields. A file position or inflate state
// left over from the first would spoil the data or the result.
TEST(ZipRead, EntryCanBeReadTwice)
{
    TempDir temp;
    std::string path = temp.write("twice.zip", one_member_zip(deflated_text()));
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    ASSERT_NE(archive, nullptr);
    const ZipEntry* entry = next_zip_entry(*archive);
    ASSERT_NE(entry, nullptr);
    Bytes first(entry->uncompressed_size);
    Bytes second(entry->uncompressed_size);
    EXPECT_EQ(read_zip_entry(*entry, *archive, first.data()), 0);
    EXPECT_EQ(read_zip_entry(*entry, *archive, second.data()), 0);
    EXPECT_EQ(first, TEXT);
    EXPECT_EQ(second, TEXT);
}

TEST(ZipRead, StoredSizeMismatchDoesNotTouchTheBuffer)
{
    TestMember member = stored("s.rom", TEXT);
    // The buffer below has 10 bytes while the member holds 6000, so the sizes must be compared
    // before anything is copied.
    member.uncompressed_size = 10;
    TempDir temp;
    std::string path = temp.write("mismatch.zip", one_member_zip(member));
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    ASSERT_NE(archive, nullptr);
    const ZipEntry* entry = next_zip_entry(*archive);
    ASSERT_NE(entry, nullptr);
    Bytes buffer(10, 0x5A);
    EXPECT_EQ(read_zip_entry(*entry, *archive, buffer.data()), -3);
    EXPECT_EQ(buffer, Bytes(10, 0x5A));
}

TEST(ZipRead, ListingNeverInflatesAndEachReadInflatesOnce)
{
    TestArchive archive;
    archive.members = {deflated("a.rom", sample_data(3000, 23)), deflated("b.rom", sample_data(4000, 24)),
                       stored("c.rom", sample_data(100, 25))};
    TempDir temp;
    std::string path = temp.write("count.zip", build_zip(archive));

    // The counter keeps running across tests in the same process, so only the difference from this
    // value means anything.
    uint64_t before = zip_inflate_count();
    ZipFailure failure;
    std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
    ASSERT_NE(opened, nullptr);
    size_t listed = 0;
    // Goes through the directory without reading a member, so the data of all three stays
    // untouched.
    while (next_zip_entry(*opened) != nullptr) {
        ++listed;
    }
    close_zip_archive(opened);
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(zip_inflate_count(), before);

    Walk walk = walk_archive(path);
    ASSERT_EQ(walk.entries.size(), 3u);
    EXPECT_EQ(zip_inflate_count(), before + 2);  // the stored member is copied, not inflated
}

}  // namespace
