// Reading members: stored and deflated data, every refusal with its result and message,
// no write past the caller's buffer, and no inflating while only listing.
#include <gtest/gtest.h>

#include <functional>

#include "archive/zip/zip_inflate.h"
#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

// In the table 0 is success, -1 a seek or read that fails in the file, -2 a feature that is not
// supported, and -3 sizes or compressed data that don't agree.
struct ReadCase {
    const char* label;
    std::function<Bytes()> make;
    int expected_result;
    const char* expected_short;
};

const Bytes TEXT = sample_data(6000, 21);

// Returns a new member on each call, so a case can falsify one field without touching the others.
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
         // Stored data must have equal sizes, and here 6000 bytes are stored but 5000 are stated.
         member.uncompressed_size = 5000;
         return one_member_zip(member);
     },
     -3, "Wrong uncompressed size in store compression"},
    {"stored with version needed 21 is read",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // The next case refuses the same version for a deflated member, so the version is checked
         // only on the deflate path. The disk number is treated likewise further down.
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
         member.disk_start = 1;
         return one_member_zip(member);
     },
     0, ""},
    {"unsupported method",
     [] {
         TestMember member = deflated_text();
         // The data is still a valid deflate stream, so the refusal can come only from the method
         // number.
         member.method = 9;
         return one_member_zip(member);
     },
     -2, "Compression method unsupported"},
    {"deflated with compressed size 0",
     [] {
         TestMember member = deflated_text();
         // Even an empty member deflates to a final block of some bytes, so no input at all can't
         // be a complete stream. The empty deflated member above is accepted.
         member.compressed_size = 0;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to more than stated",
     [] {
         TestMember member = deflated_text();
         member.uncompressed_size = 100;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to one byte more than stated",
     [] {
         TestMember member = deflated_text();
         // With 5999 bytes stated for 6000, the inflater has one byte too many for the buffer. The
         // test's guard bytes would show it if that byte were written.
         member.uncompressed_size = static_cast<uint32_t>(TEXT.size() - 1);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated inflates to fewer than stated",
     [] {
         TestMember member = deflated_text();
         // The stream ends properly after 6000 bytes, yet 6001 were promised. A short result is
         // refused too, so the caller never gets success with a partly filled buffer.
         member.uncompressed_size = static_cast<uint32_t>(TEXT.size() + 1);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"deflated data cut short",
     [] {
         TestMember member = deflated_text();
         // Five bytes less takes away the end of the stream, so the inflater runs out of input
         // before its final block is finished.
         member.compressed_size = static_cast<uint32_t>(deflate_raw(TEXT).size() - 5);
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"bytes after the end of the deflate stream are tolerated",
     [] {
         TestMember member = deflated_text();
         // The four extra bytes are whatever follows the data in the file. The inflater stops at
         // the end of its stream and leaves them unread.
         member.compressed_size = static_cast<uint32_t>(deflate_raw(TEXT).size() + 4);
         return one_member_zip(member);
     },
     0, ""},
    {"deflated compressed size beyond the file",
     [] {
         TestMember member = deflated_text();
         // Unlike the four extra bytes above, a size that reaches past the end of the file is
         // refused, although the deflate stream itself is whole.
         member.compressed_size = 0xFFFFFFF0;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"not deflate data at all",
     [] {
         // Deflate reads the lowest bits first: in 0xFF bit 0 marks a final block and the next two
         // bits give type 3.
         TestMember member = stored("junk.rom", Bytes(64, 0xFF));  // block type 3 is invalid
         member.method = 8;
         return one_member_zip(member);
     },
     -3, "Inflating compressed data"},
    {"stored data beyond the file",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // Both sizes are set to the same value so that the member passes the size comparison and
         // gets as far as the read, which then runs out of file.
         member.compressed_size = 200000;
         member.uncompressed_size = 200000;
         return one_member_zip(member);
     },
     -1, "Reading compressed data"},
    {"local header offset past the end",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // 2 GiB has the top bit of a 32-bit value set, so an offset held in a signed 32-bit
         // integer would turn negative.
         member.local_header_offset = 0x80000000;
         return one_member_zip(member);
     },
     -1, "Seeking to header"},
    {"local header cut by the end of the file",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // The archive is built once just for its length, which the changed offset doesn't alter.
         // Starting at size - 29 leaves 29 bytes for a 30-byte local header, so the seek works and
         // the read fails by one byte.
         size_t size = one_member_zip(member).size();
         member.local_header_offset = static_cast<uint32_t>(size - 29);
         return one_member_zip(member);
     },
     -1, "Reading header"},
    {"local name length points past the end",
     [] {
         TestMember member = stored("s.rom", TEXT);
         // The data starts at the local header plus 30 plus the local name and extra lengths.
         // 65535 alone is far beyond this file of a little over 6000 bytes.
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
         // The directory knows nothing of these 300 bytes. A reader that skipped by the
         // directory's lengths would start inflating inside the extra field.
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
    // The size comes from the directory and may be false: the case that states 100 gives a buffer
    // of 164 bytes, of which the last 64 must keep their 0xA5.
    Bytes buffer(entry->uncompressed_size + GUARD, 0xA5);
    int result = read_zip_entry(*entry, *archive, buffer.data());
    EXPECT_EQ(result, test_case.expected_result);
    EXPECT_EQ(short_message_of(archive->failure), test_case.expected_short);
    // Checked before looking at the result, so refused members are held to the buffer's limit as
    // well.
    for (size_t i = entry->uncompressed_size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], 0xA5) << "written past the buffer at " << i;
    }
    if (result == 0) {
        // The guard bytes are cut off first, or they would be counted into the checksum.
        buffer.resize(entry->uncompressed_size);
        EXPECT_EQ(crc_of_bytes(buffer), entry->crc);
    }
    // The archive stays usable: the walk goes on to its end.
    EXPECT_EQ(next_zip_entry(*archive), nullptr);
    // A failure left by the read above is cleared by the next step of the walk, so the message has
    // to be taken before that step.
    EXPECT_FALSE(archive->failure.is_reported());
}

INSTANTIATE_TEST_SUITE_P(Cases, MemberRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return case_name(info.param.label); });

// Reading must not use up the entry or the file position. Two separate buffers make sure that the
// second read can't pass on what the first one left behind.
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

// 10 bytes are stated but 6000 stored, and this buffer has no spare room. The sizes must therefore
// be compared before anything is copied, which the unchanged 0x5A pattern shows.
TEST(ZipRead, StoredSizeMismatchDoesNotTouchTheBuffer)
{
    TestMember member = stored("s.rom", TEXT);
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

    // The counter is not reset here and other reads in the same test program may have raised it,
    // so only the difference from this value means anything.
    uint64_t before = zip_inflate_count();
    ZipFailure failure;
    std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
    ASSERT_NE(opened, nullptr);
    size_t listed = 0;
    // Steps through the directory without a call to read_zip_entry, so the counter must not move.
    while (next_zip_entry(*opened) != nullptr) {
        ++listed;
    }
    close_zip_archive(opened);
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(zip_inflate_count(), before);

    // walk_archive also reads each member it lists, so the two deflated ones are inflated here,
    // once each.
    Walk walk = walk_archive(path);
    ASSERT_EQ(walk.entries.size(), 3u);
    EXPECT_EQ(zip_inflate_count(), before + 2);  // the stored member is copied, not inflated
}

}  // namespace
