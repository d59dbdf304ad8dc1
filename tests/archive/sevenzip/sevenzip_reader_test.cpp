// The 7z reader against archives Debian's 7z writes with its defaults and common settings:
// every listing must agree with `7z l -slt`, every member must come out as it went in,
// and damaged, encrypted or hostile archives must be refused with their reason.
#include <gtest/gtest.h>

#include <map>

#include "archive/sevenzip/sevenzip_cursor.h"
#include "archive/sevenzip/sevenzip_reader.h"
#include "platform/file_reader.h"
#include "sevenzip_test_archives.h"
#include "support/images.h"
#include "support/temp_dir.h"

namespace {

using namespace sevenzip_testing;
using sevenzip::SevenZipArchive;

TEST(SevenZipNumber, EveryLengthOfTheEncodingReadsBack)
{
    const std::vector<std::pair<Bytes, uint64_t>> cases = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x80, 0x80}, 128},
        {{0xBF, 0xFF}, 0x3FFF},
        {{0xC0, 0x00, 0x40}, 0x4000},
        {{0xE1, 0x02, 0x03, 0x04}, 0x01040302},
        {{0xFE, 1, 2, 3, 4, 5, 6, 7}, 0x07060504030201},
        {{0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201},
    };
    for (const auto& [bytes, value] : cases) {
        sevenzip::ByteCursor in(bytes.data(), bytes.size());
        EXPECT_EQ(in.number(), value);
        EXPECT_FALSE(in.failed());
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(encode_number(value), bytes) << value;
    }
}

TEST(SevenZipNumber, ReadsPastTheEndFailAndStayFailed)
{
    const Bytes cut = {0xE1, 0x02};
    sevenzip::ByteCursor in(cut.data(), cut.size());
    EXPECT_EQ(in.number(), 0u);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.byte(), 0u);
    EXPECT_TRUE(in.failed());

    // A count of items that could not fit in what remains is refused, not allocated.
    const Bytes huge = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x10, 1, 2, 3};
    sevenzip::ByteCursor counts(huge.data(), huge.size());
    EXPECT_EQ(counts.count(), 0u);
    EXPECT_TRUE(counts.failed());
}

struct Loaded {
    testing_support::TempDir dir{"zarn7zr"};
    std::string path;
    SevenZipArchive archive;
    SevenZipFailure failure;
    bool loaded = false;
};

void load(Loaded& l, const Bytes& bytes)
{
    l.path = (l.dir.path() / "a.7z").string();
    testing_support::write_file(l.path, bytes);
    l.loaded = l.archive.load(l.path, l.failure);
}

// Reads entry `index`; on failure answers its short message.
std::string read_entry(Loaded& l, size_t index, Bytes& out)
{
    out.assign(static_cast<size_t>(l.archive.entries()[index].size), 0);
    size_t produced = 0;
    SevenZipFailure failure;
    if (!l.archive.read(index, out.data(), produced, failure)) {
        return failure.short_message.empty() ? "(no message)" : failure.short_message;
    }
    out.resize(produced);
    return "";
}

// Members of every kind 7z treats differently, and enough small ones that 7z packs the
// header (it does so only where that makes the header smaller).
const std::map<std::string, Bytes>& reference_inputs()
{
    static const std::map<std::string, Bytes> inputs = [] {
        std::map<std::string, Bytes> files = {
            {"game.rom", compressible_bytes(40000, 1)},
            {"noise.bin", testing_support::make_image(30000, 2)},
            {"empty.txt", {}},
            {"docs/", {}},
            {"sub/inner.mx1", compressible_bytes(16384, 3)},
            {"sub/code.com", testing_support::make_image(9000, 4)},
        };
        for (int i = 0; i < 30; ++i) {
            files["many/note" + std::to_string(i) + ".txt"] = compressible_bytes(50 + i, 10 + i);
        }
        return files;
    }();
    return inputs;
}

TEST(SevenZipReader, ListingsAndMembersMatchWhat7zWrote)
{
    SKIP_UNLESS_7Z();
    const std::vector<std::string> settings = {
        "",  // 7-Zip's defaults: LZMA2, solid, compressed header
        "-mx=1", "-mx=9", "-m0=LZMA", "-m0=PPMd", "-m0=BZip2", "-m0=Deflate", "-m0=Copy",
        "-mf=BCJ", "-mf=BCJ2", "-mf=Delta:4", "-mhc=off", "-ms=off", "-ms=off -mhc=off",
        "-ms=2f", "-mtc=on -mta=on -mtm=on",
    };
    // Every archive made before any is checked: under wine the host makes them all in one
    // go (a recording run stops at the first check that fails).
    std::vector<Bytes> archives;
    for (const std::string& setting : settings) {
        archives.push_back(make_7z(reference_inputs(), setting));
    }
    for (size_t s = 0; s < settings.size(); ++s) {
        const std::string& setting = settings[s];
        SCOPED_TRACE("7z a " + setting);
        const Bytes& bytes = archives[s];
        ASSERT_FALSE(bytes.empty());
        Loaded l;
        load(l, bytes);
        ASSERT_TRUE(l.loaded) << l.failure.short_message;
        EXPECT_TRUE(test_with_7z(l.path));
        std::vector<ListedMember> listed = list_with_7z(l.path);
        ASSERT_EQ(l.archive.entries().size(), listed.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            const sevenzip::Entry& entry = l.archive.entries()[i];
            SCOPED_TRACE(listed[i].path);
            EXPECT_EQ(entry.name, listed[i].path);
            EXPECT_EQ(entry.size, listed[i].size);
            EXPECT_EQ(entry.crc, listed[i].crc);
            EXPECT_EQ(entry.is_directory, listed[i].is_folder);
        }
        // In archive order (each solid block decoded once), then backwards (each read
        // starts the decoding again): the same bytes both ways.
        for (bool backwards : {false, true}) {
            for (size_t k = 0; k < listed.size(); ++k) {
                size_t i = backwards ? listed.size() - 1 - k : k;
                const std::string& name = listed[i].path;
                SCOPED_TRACE(name);
                Bytes out;
                EXPECT_EQ(read_entry(l, i, out), "");
                const Bytes& input = reference_inputs().count(name) ? reference_inputs().at(name) : Bytes();
                EXPECT_TRUE(out == input);
            }
        }
    }
}

TEST(SevenZipReader, ALongCommentInTheHeaderIsPassedOver)
{
    SKIP_UNLESS_7Z();
    const Bytes image = compressible_bytes(20000, 9);
    const Bytes plain = make_7z({{"game.rom", image}, {"docs/", {}}}, "-mhc=off");
    ASSERT_FALSE(plain.empty());
    // A comment property of 70,000 bytes as the last of the files' properties: the header
    // ends with the end of the files' properties and its own, two zero bytes.
    Bytes commented = patch_plain_header(plain, [](Bytes& header) {
        Bytes comment = {0x16};
        Bytes size = encode_number(70000);
        comment.insert(comment.end(), size.begin(), size.end());
        comment.insert(comment.end(), 70000, 'c');
        header.insert(header.end() - 2, comment.begin(), comment.end());
    });
    Loaded l;
    load(l, commented);
    ASSERT_TRUE(l.loaded) << l.failure.short_message;
    EXPECT_TRUE(test_with_7z(l.path));
    ASSERT_EQ(l.archive.entries().size(), 2u);
    size_t game = l.archive.entries()[0].name == "game.rom" ? 0 : 1;
    EXPECT_EQ(l.archive.entries()[game].name, "game.rom");
    EXPECT_TRUE(l.archive.entries()[1 - game].is_directory);
    Bytes out;
    EXPECT_EQ(read_entry(l, game, out), "");
    EXPECT_TRUE(out == image);
}

TEST(SevenZipReader, ASolidBlockIsReadFromTheFileOnceWhenTakenInOrder)
{
    SKIP_UNLESS_7Z();
    std::map<std::string, Bytes> inputs;
    for (int i = 0; i < 64; ++i) {
        inputs["m" + std::to_string(100 + i) + ".rom"] = testing_support::make_image(16384, i);
    }
    Bytes bytes = make_7z(inputs, "-mx=1");
    ASSERT_FALSE(bytes.empty());
    Loaded l;
    load(l, bytes);
    ASSERT_TRUE(l.loaded);
    uint64_t reads_before = platform::file_reader_reads();
    for (size_t i = 0; i < l.archive.entries().size(); ++i) {
        Bytes out;
        ASSERT_EQ(read_entry(l, i, out), "");
    }
    // libarchive reads in pieces of 64 KiB: about one read per piece of the archive, where
    // decoding the block again for each member would take about 32 times as many.
    uint64_t reads = platform::file_reader_reads() - reads_before;
    EXPECT_LE(reads, 2 * (bytes.size() / 65536 + 1) + 8);
}

// Sets the stored CRC of the archive's first file stream, in a plain header, to `crc`.
Bytes with_stored_crc(const Bytes& archive, uint32_t stored, uint32_t crc)
{
    return patch_plain_header(archive, [&](Bytes& header) {
        Bytes from = {uint8_t(stored), uint8_t(stored >> 8), uint8_t(stored >> 16), uint8_t(stored >> 24)};
        Bytes to = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
        ASSERT_TRUE(replace_first(header, from, to));
    });
}

TEST(SevenZipReader, ArchivesThatCannotBeListedSayWhy)
{
    SKIP_UNLESS_7Z();
    const Bytes good = make_7z({{"game.rom", compressible_bytes(20000, 5)}}, "");
    ASSERT_FALSE(good.empty());
    // 7z packs the header only where that makes it smaller: with many members. The
    // packed header lies just before the next header, which ends the file.
    std::map<std::string, Bytes> many;
    for (int i = 0; i < 40; ++i) {
        many["member" + std::to_string(i) + ".rom"] = compressible_bytes(100, i);
    }
    Bytes packed_header = make_7z(many, "");
    const size_t next_header_size = packed_header[20] | (packed_header[21] << 8);
    ASSERT_EQ(packed_header[packed_header.size() - next_header_size], 0x17);  // encoded
    packed_header[packed_header.size() - next_header_size - 15] ^= 0xFF;
    // A plain header begins: header, main streams, pack info, the packed data's position.
    const Bytes far_packed_data = patch_plain_header(
        make_7z({{"game.rom", compressible_bytes(20000, 5)}}, "-mhc=off"), [](Bytes& header) {
            Bytes to = {0x01, 0x04, 0x06};
            Bytes far = encode_number(1ull << 40);
            to.insert(to.end(), far.begin(), far.end());
            ASSERT_TRUE(replace_first(header, {0x01, 0x04, 0x06, 0x00}, to));
        });
    auto changed = [&](size_t at, uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
        bool encrypted = false;
    };
    const std::vector<Case> cases = {
        {"not an archive", Bytes(100, 'x'), "Signature"},
        {"cut inside the signature header", Bytes(good.begin(), good.begin() + 20), "Signature"},
        {"cut before the header", Bytes(good.begin(), good.end() - 10), "Header runs past the end of the file"},
        {"a later format", changed(6, 1), "Version too new"},
        {"signature header CRC", changed(9, static_cast<uint8_t>(good[9] ^ 1)), "Signature header CRC"},
        {"next header CRC", changed(good.size() - 3, static_cast<uint8_t>(good[good.size() - 3] ^ 0x40)),
         "Header CRC"},
        {"packed header damaged", packed_header, ""},
        {"encrypted header", make_7z({{"game.rom", compressible_bytes(20000, 5)}}, "-pSecret -mhe=on"),
         "Encrypted header", true},
        {"packed data placed past the file", far_packed_data, "Packed streams run past the header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        load(l, c.bytes);
        EXPECT_FALSE(l.loaded);
        if (!c.message.empty()) {
            EXPECT_EQ(l.failure.short_message, c.message);
        } else {
            EXPECT_TRUE(l.failure.is_reported());
        }
        EXPECT_EQ(l.failure.encrypted, c.encrypted);
    }
}

TEST(SevenZipReader, MembersThatCannotBeReadSayWhy)
{
    SKIP_UNLESS_7Z();
    const Bytes image = compressible_bytes(20000, 6);
    const Bytes plain = make_7z({{"game.rom", image}}, "-mhc=off -m0=LZMA");
    ASSERT_FALSE(plain.empty());
    Loaded reference;
    load(reference, plain);
    ASSERT_TRUE(reference.loaded);
    const uint32_t stored = reference.archive.entries()[0].crc.value_or(0);

    auto coder_patched = [&](const Bytes& from, const Bytes& to) {
        return patch_plain_header(plain, [&](Bytes& header) { ASSERT_TRUE(replace_first(header, from, to)); });
    };
    // A coder as 7z writes it: flags 0x23 (id of 3 bytes, properties), its id, 5 bytes of
    // properties whose last four are the memory its decoder takes (LZMA's dictionary,
    // PPMd's model).
    auto with_memory = [](const Bytes& archive, const Bytes& coder, uint32_t size) {
        return patch_plain_header(archive, [&](Bytes& header) {
            for (size_t i = 0; i + 10 <= header.size(); ++i) {
                if (std::equal(coder.begin(), coder.end(), header.begin() + static_cast<long>(i))) {
                    for (int b = 0; b < 4; ++b) {
                        header[i + 6 + b] = static_cast<uint8_t>(size >> (8 * b));
                    }
                    return;
                }
            }
            FAIL() << "no such coder in the header";
        });
    };
    const Bytes lzma_coder = {0x23, 0x03, 0x01, 0x01, 0x05};
    const Bytes ppmd_coder = {0x23, 0x03, 0x04, 0x01, 0x05};
    auto with_dictionary = [&](uint32_t size) { return with_memory(plain, lzma_coder, size); };
    // libarchive unpacks an encoded header itself again, with the dictionary it states.
    std::map<std::string, Bytes> many = {{"game.rom", image}};
    for (int i = 0; i < 40; ++i) {
        many["note" + std::to_string(i) + ".txt"] = compressible_bytes(100, i);
    }
    const Bytes encoded = make_7z(many, "-m0=LZMA");
    Bytes damaged_data = plain;
    damaged_data[32 + 10] ^= 0x55;  // inside the member's packed stream

    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;  // "" for a successful read
        bool encrypted = false;
    };
    const std::vector<Case> cases = {
        {"sound", plain, ""},
        {"a dictionary of 1536 MiB, for a member of 20000 bytes", with_dictionary(1536u << 20), ""},
        {"a dictionary of 4 GiB", with_dictionary(0xFFFFFFFFu), "Dictionary larger than 1536 MiB"},
        {"a PPMd model of 4 GiB", with_memory(make_7z({{"game.rom", image}}, "-mhc=off -m0=PPMd"), ppmd_coder, 0xFFFFFFF0u),
         "Dictionary larger than 1536 MiB"},
        {"an encoded header's dictionary of 4 GiB", with_memory(encoded, lzma_coder, 0xFFFF1000u),
         "Dictionary larger than 1536 MiB"},
        {"a coder libarchive lacks", coder_patched({0x23, 0x03, 0x01, 0x01}, {0x23, 0x04, 0x01, 0x09}),
         "Unsupported coder Deflate64"},
        {"a coder nobody knows", coder_patched({0x23, 0x03, 0x01, 0x01}, {0x23, 0x7E, 0x7E, 0x7E}),
         "Unsupported coder id 7E7E7E"},
        {"the stored CRC differs", with_stored_crc(plain, stored, stored ^ 0x00010000u), "CRC"},
        {"damaged data", damaged_data, "?"},
        {"encrypted member", make_7z({{"game.rom", image}}, "-pSecret"), "Encrypted member", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        load(l, c.bytes);
        ASSERT_TRUE(l.loaded) << l.failure.short_message;
        Bytes out;
        std::string message = read_entry(l, 0, out);
        if (c.message == "?") {
            EXPECT_NE(message, "");
        } else if (c.message == "CRC") {
            // libarchive checks the block's CRC where it holds one member, this reader
            // every member's.
            EXPECT_NE(message.find("CRC"), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, c.message);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(out == image);
        }
    }
}

TEST(SevenZipReader, AMemberBehindATerabyteInItsBlockIsRefusedUndecoded)
{
    SKIP_UNLESS_7Z();
    // A solid block of a 1 MiB member and an image, whose header then claims a first member
    // (and block) a terabyte larger: reaching the image would mean decoding the terabyte.
    const uint64_t first = 1 << 20;
    const uint64_t image = 16384;
    const Bytes plain = make_7z({{"a.bin", compressible_bytes(first, 7)}, {"b.rom", testing_support::make_image(image, 8)}},
                                "-mhc=off -mtm=off -mtc=off -mta=off");
    ASSERT_FALSE(plain.empty());
    const uint64_t tera = 1ull << 40;
    Bytes bomb = patch_plain_header(plain, [&](Bytes& header) {
        ASSERT_TRUE(replace_first(header, encode_number(first + image), encode_number(first + image + tera)));
        ASSERT_TRUE(replace_first(header, encode_number(first), encode_number(first + tera)));
    });
    Loaded l;
    load(l, bomb);
    ASSERT_TRUE(l.loaded) << l.failure.short_message;
    ASSERT_EQ(l.archive.entries().size(), 2u);
    EXPECT_EQ(l.archive.entries()[0].size, first + tera);
    EXPECT_EQ(l.archive.entries()[1].size, image);
    Bytes out;
    EXPECT_EQ(read_entry(l, 1, out), "Solid block too large to decode through");
}

}  // namespace
