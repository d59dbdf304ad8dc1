// The TorrentZip writer against the reference archives of the shared fixtures, byte for
// byte, and the form check against those archives and against one field at a time set
// wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include "archive/zip/torrentzip_check.h"
#include "archive/zip/torrentzip_format.h"
#include "archive/zip/torrentzip_writer.h"
#include "archive/zip/zip_format.h"
#include "archive/zip/zip_test_files.h"

namespace {

namespace tz = torrentzip_format;

// May be absent on a host: the reference test then skips, while the other tests here build their
// archives themselves and do not read this folder.
const std::filesystem::path FIXTURES = std::filesystem::path(ZARN_SHARED_FIXTURES) / "torrentzip";

// A refusal by the writer is recorded as a failure but does not stop the test, so the caller goes
// on with whatever bytes came back. Tests that expect a refusal call build_torrentzip directly
// instead.
Bytes build(const std::string& name, const Bytes& data)
{
    Bytes archive;
    EXPECT_TRUE(build_torrentzip(name, data.data(), data.size(), archive)) << name;
    return archive;
}

// Opens the archive written to the temporary folder and answers the check's verdict and
// what it named.
struct Verdict {
    // False when the reader would not open the bytes at all. The other two fields then keep their
    // defaults, so a test that expects a refusal by the check asserts this one first; otherwise an
    // unreadable archive would look like one that is merely out of form.
    bool opened = false;
    bool in_form = false;
    std::string why;
};

Verdict check_bytes(const Bytes& bytes)
{
    TempDir temp;
    std::string path = temp.write("a.zip", bytes);
    Verdict verdict;
    ZipFailure failure;
    // Declared after the temporary folder, so it is destroyed before it on both ways out of the
    // function.
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    if (!archive) {
        return verdict;
    }
    verdict.opened = true;
    verdict.in_form = is_torrentzip(*archive, &verdict.why);
    return verdict;
}

// Low byte first, as zip stores its numbers: 0x0314 becomes 14 03. Overwrites two bytes in place,
// so both must already lie within the buffer.
void put16(Bytes& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(Bytes& bytes, size_t at, uint32_t value)
{
    // The low half goes first: 0x81A40000 is written as 00 00 A4 81.
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

uint32_t get32(const Bytes& bytes, size_t at)
{
    // The top byte is cast before its shift because a byte is promoted to a signed int, and one of
    // 0x80 or more moved up by 24 bits would not fit there.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Where the end record of an archive with the 22-byte comment starts.
size_t end_at(const Bytes& archive) { return archive.size() - zip_format::END_RECORD_SIZE - tz::COMMENT_LENGTH; }

// Writes the comment anew over the directory as it now is, so that a field changed in the
// directory is the only fault left.
void restamp_comment(Bytes& archive)
{
    // The directory's place and size are taken from the end record, so these must already be
    // right, and the 22 bytes of the comment must already be part of the buffer: end_at counts
    // back over them, and the copy below overwrites without growing anything.
    size_t end = end_at(archive);
    uint32_t offset = get32(archive, end + zip_format::END_DIR_OFFSET_AT);
    uint32_t size = get32(archive, end + zip_format::END_DIR_SIZE_AT);
    uint32_t crc = static_cast<uint32_t>(crc32(0, archive.data() + offset, size));
    std::string comment = tz::comment_for(crc);
    std::copy(comment.begin(), comment.end(), archive.begin() + static_cast<long>(end + zip_format::END_COMMENT_AT));
}

// An archive in the form with several members, each stored as given (names in the order
// given, which may be wrong on purpose).
Bytes several_members(const std::vector<std::string>& names)
{
    Bytes local;
    Bytes directory;
    for (const std::string& name : names) {
        // The seed is the name's length, so "A.rom" and "a.rom" ask for the same data and such
        // members differ in their names alone.
        Bytes data = sample_data(100, static_cast<uint32_t>(name.size()));
        Bytes one = build(name, data);
        // In a one-member archive the directory follows the member, so this offset is also the
        // length of the local header and data together. What lies between it and the end record is
        // the single directory header.
        size_t dir_offset = get32(one, end_at(one) + zip_format::END_DIR_OFFSET_AT);
        Bytes header(one.begin() + static_cast<long>(dir_offset), one.begin() + static_cast<long>(end_at(one)));
        // Must come before the member is appended, while the size of `local` is still the place
        // where the member will start: 0 for the first, the first one's length for the second.
        // Each header was built for an archive of its own and would otherwise keep the offset it
        // had there.
        put32(header, zip_format::CENTRAL_LOCAL_HEADER_OFFSET_AT, static_cast<uint32_t>(local.size()));
        local.insert(local.end(), one.begin(), one.begin() + static_cast<long>(dir_offset));
        directory.insert(directory.end(), header.begin(), header.end());
    }
    Bytes archive = local;
    archive.insert(archive.end(), directory.begin(), directory.end());
    Bytes end = end_record_bytes(static_cast<uint16_t>(names.size()), static_cast<uint32_t>(directory.size()),
                                 static_cast<uint32_t>(local.size()), static_cast<uint16_t>(tz::COMMENT_LENGTH));
    archive.insert(archive.end(), end.begin(), end.end());
    // Makes room for the comment that the end record already announces. Without these 22 bytes
    // end_at would land too early and the restamp would read its offset and size from the wrong
    // place.
    archive.resize(archive.size() + tz::COMMENT_LENGTH);
    restamp_comment(archive);
    return archive;
}

// The image's file name within the fixtures folder. Its reference archive has the same name with
// the extension replaced by .zip.
struct ReferenceCase {
    const char* image;
};

class TorrentZipReference : public testing::TestWithParam<ReferenceCase> {};

// The writer's bytes equal the reference archive's, and the check accepts the reference.
TEST_P(TorrentZipReference, WriterGivesTheReferenceBytes)
{
    if (!std::filesystem::exists(FIXTURES)) {
        GTEST_SKIP() << "no TorrentZip references at " << FIXTURES;
    }
    std::filesystem::path image = FIXTURES / GetParam().image;
    std::filesystem::path reference = image;
    reference.replace_extension(".zip");
    Bytes expected = read_whole_file(reference);
    // Only a missing folder skips the test. Once the folder is there, an empty read of either file
    // is a failure, so a lost fixture does not pass unnoticed.
    ASSERT_FALSE(expected.empty()) << reference;
    Bytes data = read_whole_file(image);
    ASSERT_FALSE(data.empty()) << image;

    Bytes written = build(image.filename().string(), data);
    // Has to stop the test when the sizes differ: std::mismatch below is given no end for the
    // second range and would run past a shorter reference.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "first difference at byte "
                                     << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                            written.begin();

    // Checks the reference and not the writer's output, so the check is measured against an
    // archive that the writer under test had no part in.
    Verdict verdict = check_bytes(expected);
    ASSERT_TRUE(verdict.opened);
    EXPECT_TRUE(verdict.in_form) << verdict.why;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TorrentZipReference,
                         testing::Values(ReferenceCase{"C-BIOS Main (2002) (C-BIOS Team).rom"},
                                         ReferenceCase{"Filled FF 16K (1985) (Test).rom"},
                                         ReferenceCase{"Random 128K (1986) (Test) [a1].rom"},
                                         ReferenceCase{"Zero Padded (1987) (Test).mx1"}),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and these file names hold spaces, brackets and
                             // dots.
                             return case_name(info.param.image);
                         });

// What the writer makes reads back through the reader, checks as in the form, and is
// the same bytes every time.
TEST(TorrentZipWriter, ReadsBackAndPassesTheCheck)
{
    struct Case {
        const char* label;
        std::string name;
        Bytes data;
    };
    // The 70000 random bytes are more than the 65535 that one stored deflate block can hold. The
    // empty member hands the writer a size of 0, with a data pointer that may be null.
    const Case cases[] = {
        {"compressible", "Game (1984) (Maker).rom", sample_data(32768, 3)},
        {"incompressible", "Noise.mx1", random_bytes(70000, 9)},
        {"empty", "Empty.rom", {}},
        {"utf8 name", "Caf\xC3\xA9.rom", sample_data(100, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes archive = build(c.name, c.data);
        // A second, separate build of the same input: anything taken from the clock or from
        // leftover state would show up here.
        EXPECT_EQ(archive, build(c.name, c.data));
        TempDir temp;
        Walk walk = walk_archive(temp.write("a.zip", archive));
        ASSERT_TRUE(walk.opened) << walk.open_failure;
        ASSERT_EQ(walk.entries.size(), 1u);
        EXPECT_EQ(walk.entries[0].name, c.name);
        EXPECT_EQ(walk.entries[0].read_result, 0) << walk.entries[0].read_failure;
        EXPECT_EQ(walk.entries[0].data, c.data);
        EXPECT_EQ(walk.entries[0].crc, crc_of_bytes(c.data));
        Verdict verdict = check_bytes(archive);
        EXPECT_TRUE(verdict.in_form) << verdict.why;
    }
}

TEST(TorrentZipWriter, RefusesWhatAZipCannotHold)
{
    // Starts out filled, so that the empty result after the first refusal proves that the writer
    // clears old content and does not merely leave the output alone.
    Bytes archive = {1, 2, 3};
    EXPECT_FALSE(build_torrentzip("", nullptr, 0, archive));
    EXPECT_TRUE(archive.empty());
    // Zip keeps a name's length in 16 bits: 0x10000 is one more than fits, and 0xFFFF, the longest
    // that does, must still be accepted.
    std::string long_name(0x10000, 'a');
    EXPECT_FALSE(build_torrentzip(long_name, nullptr, 0, archive));
    EXPECT_TRUE(build_torrentzip(std::string(0xFFFF, 'a'), nullptr, 0, archive));
}

TEST(TorrentZipFormat, FlagsFollowTheName)
{
    // 0x0002 is expected for each name; a name with valid UTF-8 beyond ASCII adds 0x0800, which
    // gives 0x0802.
    EXPECT_EQ(tz::flags_for_name("Plain (1984).rom"), 0x0002);
    EXPECT_EQ(tz::flags_for_name("Caf\xC3\xA9.rom"), 0x0802);
    // A byte above 0x7F that is no UTF-8 is a code page's letter: no UTF-8 flag.
    EXPECT_EQ(tz::flags_for_name("Caf\xE9.rom"), 0x0002);
    // C0 80 spells U+0000 in two bytes where one is enough, which UTF-8 forbids.
    EXPECT_EQ(tz::flags_for_name("\xC0\x80.rom"), 0x0002);        // overlong
    // The three bytes decode to U+D800, which is well shaped but not a character UTF-8 may carry.
    EXPECT_EQ(tz::flags_for_name("\xED\xA0\x80.rom"), 0x0002);    // a surrogate
    // E2 announces three bytes and the name ends after two, so the validation has to stop at the
    // end of the name.
    EXPECT_EQ(tz::flags_for_name("x\xE2\x82"), 0x0002);            // cut short at the end
    EXPECT_EQ(tz::flags_for_name("\xF0\x9F\x8E\xAE.rom"), 0x0802);  // four bytes
}

TEST(TorrentZipFormat, MemberOrderFoldsCaseAndBreaksTiesByBytes)
{
    // Plain byte order would say the opposite, as 'B' (0x42) is less than 'a' (0x61).
    EXPECT_TRUE(tz::member_name_before("a.rom", "B.rom"));
    EXPECT_FALSE(tz::member_name_before("B.rom", "a.rom"));
    // Equal once folded, so the raw bytes decide: 'A' (0x41) comes before 'a' (0x61).
    EXPECT_TRUE(tz::member_name_before("A.rom", "a.rom"));
    EXPECT_FALSE(tz::member_name_before("a.rom", "A.rom"));
    // The order is strict: a name does not come before itself, which is what lets the check refuse
    // duplicates.
    EXPECT_FALSE(tz::member_name_before("a.rom", "a.rom"));
    // '_' (0x5F) lies between the upper- and lower-case letters: folding decides.
    EXPECT_TRUE(tz::member_name_before("_", "Z"));
    // Shows that folding goes to lower case: 'Z' (0x5A) would come before '_' (0x5F), but 'z'
    // (0x7A) comes after it.
    EXPECT_FALSE(tz::member_name_before("Z", "_"));
}

// Each field the form fixes, set wrong alone (the comment written anew where the field is
// in the directory, so that only the field is wrong): the check refuses and names it.
TEST(TorrentZipCheck, NamesTheFieldSetWrong)
{
    const std::string name = "Game.rom";
    Bytes good = build(name, sample_data(4000, 5));
    size_t dir = get32(good, end_at(good) + zip_format::END_DIR_OFFSET_AT);
    size_t end = end_at(good);
    struct Case {
        const char* label;
        // Counted from the start of the archive, not of its record. The width below is in bits and
        // selects how the value is written; 0 stands for the case that changes the comment's
        // letters and uses neither this nor the value.
        size_t at;
        uint32_t value;
        int width;
        bool in_directory;
        const char* why;
        size_t also_at = 0;  // a second field set to the same value, when not 0
    };
    using namespace zip_format;
    // The last column is the exact text the check must give. Both entry counts are changed
    // together, so they agree with each other and are wrong only against the one header in the
    // directory.
    const Case cases[] = {
        {"version made", dir + CENTRAL_VERSION_MADE_AT, 0x0314, 16, true, "version made by"},
        {"version needed", dir + CENTRAL_VERSION_NEEDED_AT, 10, 16, true, "version needed"},
        {"flags", dir + CENTRAL_FLAGS_AT, 0, 16, true, "flags"},
        {"utf8 flag on an ascii name", dir + CENTRAL_FLAGS_AT, 0x0802, 16, true, "flags"},
        {"data descriptor flag", dir + CENTRAL_FLAGS_AT, 0x000A, 16, true, "flags"},
        {"method", dir + CENTRAL_METHOD_AT, 0, 16, true, "method"},
        {"time", dir + CENTRAL_MOD_TIME_AT, 0xBC01, 16, true, "date and time"},
        {"date", dir + CENTRAL_MOD_DATE_AT, 0x2199, 16, true, "date and time"},
        {"internal attributes", dir + CENTRAL_INTERNAL_ATTRIBUTES_AT, 1, 16, true, "attributes"},
        {"external attributes", dir + CENTRAL_EXTERNAL_ATTRIBUTES_AT, 0x81A40000, 32, true, "attributes"},
        {"disk start", dir + CENTRAL_DISK_START_AT, 1, 16, true, "disk fields"},
        {"local header offset", dir + CENTRAL_LOCAL_HEADER_OFFSET_AT, 4, 32, true, "member place"},
        {"compressed size", dir + CENTRAL_COMPRESSED_SIZE_AT, 3, 32, true, "member place"},
        {"comment crc", end + END_COMMENT_AT + 14, '0', 8, false, "comment"},
        {"comment in lower case", 0, 0, 0, false, "comment"},
        {"entry counts", end + END_ENTRIES_THIS_DISK_AT, 2, 16, false, "entry count", end + END_ENTRIES_TOTAL_AT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bad = good;
        if (c.width == 16) {
            put16(bad, c.at, c.value);
            if (c.also_at != 0) {
                put16(bad, c.also_at, c.value);
            }
        } else if (c.width == 32) {
            put32(bad, c.at, c.value);
        } else if (c.width == 8) {
            // Writes '1' where the digit already is '0', so the byte changes whatever the CRC is.
            bad[c.at] = static_cast<uint8_t>(bad[c.at] == c.value ? '1' : c.value);
        } else {
            for (size_t i = end + END_COMMENT_AT; i < bad.size(); ++i) {
                bad[i] = static_cast<uint8_t>(std::tolower(bad[i]));
            }
        }
        if (c.in_directory) {
            // Has to follow the change, since the comment holds the CRC of the directory. The
            // cases outside the directory must not come here: a restamp would repair a comment
            // damaged on purpose.
            restamp_comment(bad);
        }
        if (std::string(c.label) == "comment in lower case" && bad == good) {
            continue;  // the CRC happened to have no letter
        }
        Verdict verdict = check_bytes(bad);
        // The reader tolerates these faults; refusing them is the check's work alone.
        ASSERT_TRUE(verdict.opened);
        EXPECT_FALSE(verdict.in_form);
        EXPECT_EQ(verdict.why, c.why);
    }
}

TEST(TorrentZipCheck, RefusesWhatSurroundsTheArchive)
{
    Bytes good = build("Game.rom", sample_data(4000, 6));
    struct Case {
        const char* label;
        Bytes bytes;
        const char* why;
    };
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes leading = good;
    // The four bytes move the directory, but the end record still states the old offset, now 4 too
    // low. The directory's own bytes, and so the CRC in the comment, stay right.
    leading.insert(leading.begin(), 4, 0);
    // Same name and data as the good archive, so the content gives no reason for the refusal.
    Bytes no_comment = one_member_zip(deflated("Game.rom", sample_data(4000, 6)));
    const Case cases[] = {
        {"a byte after the comment", trailing, "comment"},
        {"bytes before the first member", leading, "directory place"},
        {"another writer's archive", no_comment, "comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Verdict verdict = check_bytes(c.bytes);
        ASSERT_TRUE(verdict.opened);
        EXPECT_FALSE(verdict.in_form);
        EXPECT_EQ(verdict.why, c.why);
    }
}

TEST(TorrentZipCheck, SeveralMembersInOrderOnly)
{
    struct Case {
        std::vector<std::string> names;
        bool in_form;
    };
    // Names must strictly ascend: "A.rom" before "a.rom" passes on the byte tie-break, the reverse
    // fails, and two equal names fail because neither comes before the other.
    const Case cases[] = {
        {{"a.rom", "B.rom", "c.rom"}, true},
        {{"A.rom", "a.rom"}, true},
        {{"B.rom", "a.rom"}, false},
        {{"a.rom", "A.rom"}, false},
        {{"a.rom", "a.rom"}, false},
    };
    for (const Case& c : cases) {
        // Reads two names, so a case needs at least two.
        SCOPED_TRACE(c.names[0] + " " + c.names[1]);
        Verdict verdict = check_bytes(several_members(c.names));
        ASSERT_TRUE(verdict.opened);
        EXPECT_EQ(verdict.in_form, c.in_form) << verdict.why;
        if (!c.in_form) {
            EXPECT_EQ(verdict.why, "member order");
        }
    }
}

}  // namespace
