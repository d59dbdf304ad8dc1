// The RAR reader on archives built here: recognition, the block scan with its damaged cases,
// listing fields, the name comparison, and what extraction answers for each kind of entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "archive/rar/rar_reader.h"
#include "archive/rar/rar_stream_writer.h"
#include "archive/rar/rar_test_archive.h"

namespace {

using namespace rar_test;
using rar::RarExtractStatus;

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A compressed (method '3') entry of literals only.
TestEntry compressed_entry(const std::string& name, const std::string& content, bool solid = false,
                           StreamWriter* chain = nullptr)
{
    StreamWriter local;
    StreamWriter& w = chain != nullptr ? *chain : local;
    w.bits = {};
    if (!solid) {
        write_lz_tables(w, flat_lz_lengths());
    }
    for (char c : content) {
        write_literal(w, static_cast<uint8_t>(c));
    }
    TestEntry entry;
    entry.name = name;
    entry.packed = finish_stream(w);
    entry.unpacked_size = static_cast<uint32_t>(content.size());
    entry.crc = crc_of(text_bytes(content));
    if (solid) {
        entry.flags |= FILE_SOLID;
    }
    return entry;
}

std::vector<std::string> listed_names(const std::string& path)
{
    std::vector<rar::RarEntry> list;
    size_t count = rar::list_rar_archive(list, path);
    EXPECT_EQ(count, list.size());
    std::vector<std::string> names;
    for (const rar::RarEntry& e : list) {
        names.push_back(e.name);
    }
    return names;
}

std::string extract_text(const std::string& path, const std::string& name, RarExtractStatus expected = RarExtractStatus::OK)
{
    rar::RarExtraction result;
    bool ok = rar::extract_rar_entry(path, name, 1 << 20, result);
    EXPECT_EQ(ok, expected == RarExtractStatus::OK) << name;
    EXPECT_EQ(result.status, expected) << name;
    if (!ok) {
        EXPECT_TRUE(result.data.empty());
        EXPECT_EQ(result.produced, 0u);
        return {};
    }
    EXPECT_LE(result.produced, result.data.size());
    return std::string(result.data.begin(), result.data.begin() + static_cast<std::ptrdiff_t>(result.produced));
}

TEST(RarReader, RecognisesBothMarkersOnly)
{
    TempDir dir;
    Bytes archive = make_archive({stored_entry("a.txt", text_bytes("alpha"))});
    Bytes other = archive;
    std::copy_n("Qorvex!", 7, other.begin());
    Bytes newer = archive;
    newer[6] = 0x01;  // the 5.x marker
    Bytes cut_main(archive.begin(), archive.begin() + 15);
    Bytes short_main = archive;
    short_main[7 + 5] = 12;  // main header smaller than its fixed part
    Bytes huge_main = archive;
    huge_main[7 + 6] = 0xFF;  // main header beyond the end of the file

    EXPECT_EQ(listed_names(dir.write("plain.rar", archive)), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(listed_names(dir.write("other.rar", other)), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(extract_text((dir.path / "other.rar").string(), "a.txt"), "alpha");
    for (auto [name, bytes] : {std::pair{"newer.rar", newer}, std::pair{"cut.rar", cut_main},
                               std::pair{"short.rar", short_main}, std::pair{"huge.rar", huge_main},
                               std::pair{"tiny.rar", Bytes(archive.begin(), archive.begin() + 6)}}) {
        SCOPED_TRACE(name);
        std::string path = dir.write(name, bytes);
        EXPECT_TRUE(listed_names(path).empty());
        extract_text(path, "a.txt", RarExtractStatus::NOT_AN_ARCHIVE);
    }
    extract_text((dir.path / "missing.rar").string(), "a.txt", RarExtractStatus::CANNOT_OPEN);
    std::vector<rar::RarEntry> list(3);
    EXPECT_EQ(rar::list_rar_archive(list, (dir.path / "missing.rar").string()), 0u);
    EXPECT_TRUE(list.empty());
}

TEST(RarReader, ListsEveryField)
{
    TempDir dir;
    TestEntry entry = compressed_entry("dir\\game.rom", "contents");
    entry.host_os = 3;
    entry.file_time = 0x12345678;
    entry.attributes = 0x81A4;
    entry.method = '5';
    std::string path = dir.write("fields.rar", make_archive({entry}));
    std::vector<rar::RarEntry> list;
    ASSERT_EQ(rar::list_rar_archive(list, path), 1u);
    const rar::RarEntry& e = list[0];
    EXPECT_EQ(e.name, "dir\\game.rom");
    EXPECT_EQ(e.name_length, 12);
    EXPECT_EQ(e.packed_size, entry.packed.size());
    EXPECT_EQ(e.unpacked_size, 8u);
    EXPECT_EQ(e.host_os, 3);
    EXPECT_EQ(e.crc, crc_of(text_bytes("contents")));
    EXPECT_EQ(e.file_time, 0x12345678u);
    EXPECT_EQ(e.unpack_version, 20);
    EXPECT_EQ(e.method, '5');
    EXPECT_EQ(e.attributes, 0x81A4u);
    EXPECT_EQ(extract_text(path, "DIR/GAME.ROM"), "contents");
    rar::free_rar_list(list);
    EXPECT_TRUE(list.empty());
}

TEST(RarReader, NamesAreCutAtTheirLimitAndAtAZero)
{
    TempDir dir;
    std::string long_name(300, 'n');
    long_name.replace(296, 4, ".rom");
    std::string with_zero("short.rom\0unicode part", 22);
    std::string path = dir.write("names.rar", make_archive({stored_entry(long_name, text_bytes("long")),
                                                           stored_entry(with_zero, text_bytes("zero"))}));
    std::vector<rar::RarEntry> list;
    ASSERT_EQ(rar::list_rar_archive(list, path), 2u);
    EXPECT_EQ(list[0].name, long_name.substr(0, 259));
    EXPECT_EQ(list[0].name_length, 259);
    EXPECT_EQ(list[1].name, "short.rom");
    EXPECT_EQ(list[1].name_length, 22);
    // The data still lies behind the whole header.
    EXPECT_EQ(extract_text(path, long_name.substr(0, 259)), "long");
    EXPECT_EQ(extract_text(path, "short.rom"), "zero");
    extract_text(path, long_name, RarExtractStatus::NOT_FOUND);
}

TEST(RarReader, NameComparison)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (Case c : {Case{"GAMES\\MSX\\back.txt", "games/msx/BACK.TXT", true},
                   Case{"games/msx/fwd.txt", "GAMES\\MSX\\FWD.TXT", true},
                   Case{"a_b", "a/b", true},
                   Case{"a\\b", "a_b", true},
                   Case{"abc", "abd", false},
                   Case{"abc", "abcd", false},
                   Case{"", "", true},
                   Case{"\xe9t\xe9", "\xc9T\xc9", false},  // only ASCII letters fold
                   Case{"a.rom", "a.rom ", false}}) {
        EXPECT_EQ(rar::rar_names_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(rar::rar_names_equal(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

// Sub-blocks (type 0x77) and other blocks are skipped by their sizes; only the end-of-archive
// block ends the scan.
TEST(RarReader, SkipsSubBlocksAndStopsAtTheEndBlock)
{
    TempDir dir;
    Bytes archive = archive_start();
    append(archive, other_block(0x77, Bytes(20, 0x11), Bytes(9, 0x22)));
    append(archive, file_block(stored_entry("one.txt", text_bytes("first"))));
    append(archive, other_block(0x77, Bytes(5, 0x33)));
    append(archive, other_block(0x75, Bytes(4, 0x44)));  // an old comment block
    append(archive, other_block(0x7A, Bytes(12, 0x55), Bytes(30, 0x66)));
    append(archive, file_block(compressed_entry("two.txt", "second")));
    append(archive, end_block());
    append(archive, file_block(stored_entry("after.txt", text_bytes("never"))));
    std::string path = dir.write("blocks.rar", archive);
    EXPECT_EQ(listed_names(path), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(extract_text(path, "one.txt"), "first");
    EXPECT_EQ(extract_text(path, "two.txt"), "second");
    extract_text(path, "after.txt", RarExtractStatus::NOT_FOUND);
}

// A block the file does not hold whole, or whose header size is below the common part, ends
// the scan; the entries before it stay listed and extractable.
TEST(RarReader, DamagedBlocksEndTheScan)
{
    struct Case {
        const char* what;
        Bytes tail;              // after one good entry
        bool ends_file = false;  // nothing follows the tail
    };
    TestEntry header_too_small = stored_entry("bad.txt", text_bytes("bad"));
    header_too_small.header_size_field = 6;
    Bytes sub_data_past_end = other_block(0x77, Bytes(3, 0), Bytes(10, 0));
    sub_data_past_end[7] = 0xF0;
    Bytes fixed_part_cut = file_block(stored_entry("bad.txt", text_bytes("bad")));
    fixed_part_cut.resize(31);
    for (const Case& c : {Case{"header size below 7", file_block(header_too_small)},
                          Case{"sub-block data past the end", sub_data_past_end},
                          Case{"a few stray bytes", Bytes{1, 2, 3}},
                          Case{"a zero header", Bytes(40, 0)},
                          Case{"a file header's fixed part cut by the end", fixed_part_cut, true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bytes archive = make_archive({stored_entry("good.txt", text_bytes("good"))}, 0, false);
        append(archive, c.tail);
        if (!c.ends_file) {
            append(archive, file_block(stored_entry("later.txt", text_bytes("later"))));
        }
        std::string path = dir.write("damaged.rar", archive);
        EXPECT_EQ(listed_names(path), std::vector<std::string>{"good.txt"}) << c.what;
        EXPECT_EQ(extract_text(path, "good.txt"), "good") << c.what;
        extract_text(path, "bad.txt", RarExtractStatus::NOT_FOUND);
    }
}

// A file header whose sizes do not fit its header or the file is still an entry: the name is
// read from offset 32 up to its first zero byte and the end of the file, the data is found at
// the block's start plus its header size and read up to the end of the file, and the scan
// goes on at the block's end.
TEST(RarReader, SizesPastTheHeaderOrTheFileKeepTheEntry)
{
    struct Case {
        const char* what;
        TestEntry bad;
        bool later_listed;     // the entry behind it is still found
        std::string content;   // what "bad.txt" yields
    };
    auto bad_entry = [](const Bytes& content) { return stored_entry("bad.txt", content); };
    Case name_past_header{"name size past its header", bad_entry(Bytes{0, 'b', 'a', 'd'}), true,
                          std::string("\0bad", 4)};
    name_past_header.bad.name_size_field = 40;
    Case header_below_fixed_part{"header size inside the fixed part", bad_entry(text_bytes("bad")), false,
                                 "\x4C\x3D\x8E"};  // offsets 20..22: the first bytes of the file time
    header_below_fixed_part.bad.header_size_field = 20;
    Case packed_past_end{"packed data past the end", bad_entry(text_bytes("bad")), false, "bad"};
    packed_past_end.bad.packed_size_field = 1000;
    Case header_past_end{"header past the end", bad_entry(text_bytes("bad")), false, ""};
    header_past_end.bad.header_size_field = 5000;
    for (const Case& c : {name_past_header, header_below_fixed_part, packed_past_end, header_past_end}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bytes archive = make_archive({stored_entry("good.txt", text_bytes("good")), c.bad}, 0, false);
        append(archive, file_block(stored_entry("later.txt", text_bytes("later"))));
        std::string path = dir.write("damaged.rar", archive);
        std::vector<std::string> names = listed_names(path);
        ASSERT_GE(names.size(), 2u) << c.what;
        EXPECT_EQ(names[0], "good.txt") << c.what;
        EXPECT_EQ(names[1], "bad.txt") << c.what;
        EXPECT_EQ(names.size() == 3 && names[2] == "later.txt", c.later_listed) << c.what;
        EXPECT_EQ(extract_text(path, "bad.txt"), c.content) << c.what;
        if (c.later_listed) {
            EXPECT_EQ(extract_text(path, "later.txt"), "later") << c.what;
        }
    }
}

// The reference extractor reads the same damaged header alike: the data behind the header
// size, and the entry after it found.
TEST(RarReader, ANameSizePastItsHeaderAgreesWithUnar)
{
    if (std::system("unar -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "unar is not installed";
    }
    TempDir dir;
    TestEntry odd = stored_entry("odd.txt", Bytes{0, 'o', 'd', 'd'});
    odd.name_size_field = 40;
    std::string path = dir.write("odd.rar", make_archive({odd, stored_entry("later.txt", text_bytes("later"))}));
    TempDir out;
    std::string command = "unar -q -f -D -o '" + out.path.string() + "' '" + path + "' >/dev/null 2>&1";
    // Its answer is not looked at: it may fail on the odd entry, whose name it takes whole.
    [[maybe_unused]] int status = std::system(command.c_str());
    EXPECT_EQ(read_file(out.path / "later.txt"), text_bytes("later"));
    EXPECT_EQ(extract_text(path, "later.txt"), "later");
}

TEST(RarReader, StoredEntriesYieldWhatIsThere)
{
    TempDir dir;
    TestEntry short_entry = stored_entry("short.bin", text_bytes("12345"));
    short_entry.unpacked_size = 9;  // more than is stored
    TestEntry long_entry = stored_entry("long.bin", text_bytes("123456789"));
    long_entry.unpacked_size = 4;   // less than is stored
    TestEntry empty_entry = stored_entry("empty.bin", {});
    std::string path = dir.write("stored.rar", make_archive({short_entry, long_entry, empty_entry}));

    rar::RarExtraction result;
    ASSERT_TRUE(rar::extract_rar_entry(path, "short.bin", 100, result));
    EXPECT_EQ(result.data.size(), 9u);
    EXPECT_EQ(result.produced, 5u);
    EXPECT_EQ(std::string(result.data.begin(), result.data.begin() + 5), "12345");
    ASSERT_TRUE(rar::extract_rar_entry(path, "long.bin", 100, result));
    EXPECT_EQ(result.data, text_bytes("1234"));
    EXPECT_EQ(result.produced, 4u);
    ASSERT_TRUE(rar::extract_rar_entry(path, "empty.bin", 100, result));
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.produced, 0u);
}

TEST(RarReader, RefusesEntriesLargerThanTheBound)
{
    TempDir dir;
    TestEntry huge = stored_entry("huge.bin", text_bytes("small really"));
    huge.unpacked_size = 0xFFFFFFF0;
    std::string path = dir.write("huge.rar", make_archive({huge, stored_entry("ok.bin", text_bytes("ok"))}));
    rar::RarExtraction result;
    EXPECT_FALSE(rar::extract_rar_entry(path, "huge.bin", 525312, result));
    EXPECT_EQ(result.status, RarExtractStatus::TOO_LARGE);
    EXPECT_TRUE(result.data.empty());
    EXPECT_TRUE(rar::extract_rar_entry(path, "ok.bin", 2, result));
    EXPECT_FALSE(rar::extract_rar_entry(path, "ok.bin", 1, result));
    EXPECT_EQ(result.status, RarExtractStatus::TOO_LARGE);
}

// Which unpack versions and methods can be extracted, alone and behind others.
TEST(RarReader, UnpackVersions)
{
    struct Case {
        const char* what;
        uint8_t version;
        bool compressed;
        RarExtractStatus alone;           // the entry itself
        RarExtractStatus later_plain;     // a good entry after it, plain archive
        RarExtractStatus later_solid;     // a good entry after it, solid archive
    };
    const RarExtractStatus OK = RarExtractStatus::OK;
    for (Case c : {Case{"2.0 compressed", 20, true, OK, OK, OK},
                   Case{"2.0 stored", 20, false, OK, OK, OK},
                   Case{"1.5 stored", 15, false, OK, OK, OK},
                   Case{"1.3 stored", 13, false, OK, OK, OK},
                   Case{"1.5 compressed", 15, true, RarExtractStatus::RAR15, OK, RarExtractStatus::RAR15},
                   Case{"1.3 compressed", 13, true, RarExtractStatus::RAR15, OK, RarExtractStatus::RAR15},
                   Case{"2.9", 29, true, RarExtractStatus::NEWER_FORMAT, OK, RarExtractStatus::NEWER_FORMAT},
                   Case{"2.9 stored", 29, false, RarExtractStatus::NEWER_FORMAT, OK, RarExtractStatus::NEWER_FORMAT},
                   Case{"2.1", 21, true, RarExtractStatus::NEWER_FORMAT, OK, RarExtractStatus::NEWER_FORMAT},
                   Case{"1.2", 12, false, RarExtractStatus::NEWER_FORMAT, OK, RarExtractStatus::NEWER_FORMAT}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TestEntry first = c.compressed ? compressed_entry("first.txt", "one") : stored_entry("first.txt", text_bytes("one"));
        first.unpack_version = c.version;
        TestEntry second = compressed_entry("second.txt", "two");
        for (uint16_t flags : {uint16_t{0}, ARCHIVE_SOLID}) {
            SCOPED_TRACE(flags == 0 ? "plain archive" : "solid archive");
            std::string path = dir.write("v.rar", make_archive({first, second}, flags));
            extract_text(path, "first.txt", c.alone);
            extract_text(path, "second.txt", flags == 0 ? c.later_plain : c.later_solid);
        }
    }
}

// In a solid archive the entries before the wanted one are decoded into the window only, and
// the wanted one may copy from them.
TEST(RarReader, SolidChainUpToTheWantedEntry)
{
    TempDir dir;
    StreamWriter chain;
    TestEntry one = compressed_entry("one.txt", "The first part. ", false, &chain);
    TestEntry two = compressed_entry("two.txt", "Then the second. ", true, &chain);
    TestEntry stored = stored_entry("note.txt", text_bytes("stored in between"));
    chain.bits = {};
    write_literal(chain, '[');
    write_match(chain, 15, 34);  // "The first part." from entry one
    write_match(chain, 11, 28);  // "the second." from entry two (the stored note is not decoded)
    write_literal(chain, ']');
    TestEntry three;
    three.name = "three.txt";
    three.packed = finish_stream(chain);
    three.unpacked_size = 28;
    three.flags |= FILE_SOLID;
    std::string path = dir.write("solid.rar", make_archive({one, two, stored, three}, ARCHIVE_SOLID));
    EXPECT_EQ(extract_text(path, "three.txt"), "[The first part.the second.]");
    EXPECT_EQ(extract_text(path, "two.txt"), "Then the second. ");
    EXPECT_EQ(extract_text(path, "note.txt"), "stored in between");

    // The same entries in an archive not marked solid: entry three is decoded on its own, so
    // its solid flag finds fresh tables and an empty window, and it comes out short.
    std::string plain = dir.write("plain.rar", make_archive({one, two, stored, three}));
    rar::RarExtraction result;
    ASSERT_TRUE(rar::extract_rar_entry(plain, "three.txt", 100, result));
    EXPECT_NE(std::string(result.data.begin(), result.data.end()), "[The first part.the second.]");
}

}  // namespace
