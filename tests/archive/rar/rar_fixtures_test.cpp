// The shared sample archives: every member the reader can extract comes out byte for byte
// (checked by its stored CRC-32 and size), and every other one is refused for its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include "archive/rar/rar_reader.h"
#include "archive/rar/rar_test_archive.h"

namespace {

using rar::RarExtractStatus;

const std::filesystem::path FIXTURES = ZARN_SHARED_FIXTURES;

// A macro rather than a function because GTEST_SKIP returns from the function it stands in, which
// has to be the test body. It probes the rar folder alone; tests that read rar-made need that
// folder beside it.
#define REQUIRE_FIXTURES()                                                                     \
    if (!std::filesystem::is_directory(FIXTURES / "rar")) {                                    \
        GTEST_SKIP() << "shared fixtures not found at " << FIXTURES;                           \
    }

std::string fixture(const std::string& name) { return (FIXTURES / name).string(); }

// Starts from 0, zlib's initial CRC value, and reads exactly size bytes, so size must not exceed
// data.size(). With size 0 the result is 0.
uint32_t crc_of(const std::vector<uint8_t>& data, uint64_t size)
{
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(size)));
}

// One expected extraction: the archive is relative to FIXTURES, the name is written as the archive
// stores it, and size and crc describe the unpacked bytes.
struct Member {
    std::string archive;
    std::string name;
    uint32_t size;
    uint32_t crc;
};

// Every member of the samples that unpack version and method allow us to extract.
const std::vector<Member> EXTRACTABLE = {
    {"rar/jr_BoatModernEnglish-audio-text-unpack20.rar", "BoatModernEnglish.wav", 56464, 0x82d2ed89},
    {"rar/jr_BoatModernEnglish-audio-text-unpack20.rar", "LICENSE.txt", 107, 0x8eaf20c4},
    {"rar/jr_BoatModernEnglish-regular-unpack20.rar", "BoatModernEnglish.wav", 56464, 0x82d2ed89},
    {"rar/jr_BoatModernEnglish-regular-unpack20.rar", "LICENSE.txt", 107, 0x8eaf20c4},
    {"rar/rf_rar2-unix-owner.rar", "file.txt", 4, 0x7e3265a8},
    {"rar/jr_mac-subblock.rar", "file1.txt", 6, 0x363a3020},
    {"rar/jr_mac-subblock.rar", "file2.txt", 6, 0xdd3861a8},
    {"rar/sc_Rar.none.rar", "exe\\test.exe", 45056, 0xcfb109c8},
    {"rar/sc_Rar.none.rar", "jpg\\test.jpg", 40372, 0x088814e3},
    {"rar-made/lz_all_symbols.rar", "symbols.bin", 283715, 0x87b99569},
    {"rar-made/lz_window_wrap.rar", "wrap.bin", 1573192, 0x2999dc5f},
    {"rar-made/audio3.rar", "three.raw", 9000, 0x0c966132},
    {"rar-made/solid3.rar", "part1.txt", 20000, 0xad9350fd},
    {"rar-made/solid3.rar", "part2.txt", 9000, 0xc2874375},
    {"rar-made/solid3.rar", "part3.txt", 6500, 0x8e37b928},
    {"rar-made/names.rar", "GAMES\\MSX\\back.txt", 1000, 0xa95a6e6e},
    {"rar-made/names.rar", "games/msx/fwd.txt", 800, 0xeedd9dd5},
    {"rar-made/names.rar", "unix/dir/fwd_unix.txt", 300, 0x507c06b3},
};

TEST(RarFixtures, EveryExtractableMemberComesOutWhole)
{
    REQUIRE_FIXTURES();
    for (const Member& m : EXTRACTABLE) {
        rar::RarExtraction result;
        // The 2 MiB passed here is more than the largest member in the table needs, wrap.bin with
        // 1573192 bytes. A failed extraction ends the test, as there would be no data to compare.
        ASSERT_TRUE(rar::extract_rar_entry(fixture(m.archive), m.name, 2u << 20, result)) << m.archive << " " << m.name;
        // The buffer's size and the reported count are checked separately, because the CRC below
        // is taken over the reported count.
        EXPECT_EQ(result.data.size(), m.size) << m.name;
        EXPECT_EQ(result.produced, m.size) << m.name;
        EXPECT_EQ(crc_of(result.data, result.produced), m.crc) << m.archive << " " << m.name;
    }
}

// Every listed entry of every sample either extracts to its stored CRC and size or is refused.
TEST(RarFixtures, EveryListedEntryExtractsToItsStoredCrc)
{
    REQUIRE_FIXTURES();
    // Counts successful extractions, so that the test cannot pass by finding nothing to extract.
    size_t checked = 0;
    for (const char* folder : {"rar", "rar-made"}) {
        for (const auto& file : std::filesystem::directory_iterator(FIXTURES / folder)) {
            // The folders hold other files too, such as the WAV that serves as a reference below.
            if (file.path().extension() != ".rar") {
                continue;
            }
            std::vector<rar::RarEntry> list;
            rar::list_rar_archive(list, file.path().string());
            for (const rar::RarEntry& e : list) {
                rar::RarExtraction result;
                if (!rar::extract_rar_entry(file.path().string(), e.name, 2u << 20, result)) {
                    // Only these two reasons are accepted. A listed entry that came back as
                    // NOT_FOUND, say, would mean that listing and extraction disagree, and fails
                    // here.
                    EXPECT_TRUE(result.status == RarExtractStatus::NEWER_FORMAT ||
                                result.status == RarExtractStatus::RAR15)
                        << file.path() << " " << e.name;
                    continue;
                }
                // Unlike the fixed table above, the expected values come from the archive's own
                // listing, so samples added to the folders are covered without editing this test.
                // An entry of size 0 with a stored CRC of 0 passes too, since crc_of gives 0 for
                // no bytes.
                EXPECT_EQ(result.produced, e.unpacked_size) << file.path() << " " << e.name;
                EXPECT_EQ(crc_of(result.data, result.produced), e.crc) << file.path() << " " << e.name;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0u);
}

TEST(RarFixtures, WavMatchesTheOriginalByteForByte)
{
    REQUIRE_FIXTURES();
    std::vector<uint8_t> original = rar_test::read_file(FIXTURES / "rar/jr_BoatModernEnglish.wav");
    for (const char* archive : {"rar/jr_BoatModernEnglish-audio-text-unpack20.rar",
                                "rar/jr_BoatModernEnglish-regular-unpack20.rar"}) {
        rar::RarExtraction result;
        // The name is deliberately in another case than the stored "BoatModernEnglish.wav": lookup
        // has to ignore case.
        ASSERT_TRUE(rar::extract_rar_entry(fixture(archive), "boatmodernenglish.WAV", 1 << 20, result));
        // Comparing whole vectors covers length and content at once. Both archives hold the same
        // recording packed in different ways, so both must give the same bytes.
        EXPECT_EQ(result.data, original) << archive;
    }
}

TEST(RarFixtures, Refusals)
{
    REQUIRE_FIXTURES();
    struct Case {
        const char* archive;
        const char* name;
        RarExtractStatus status;
    };
    // The RAR5 file, the corrupt header and the plain WAV all count as NOT_AN_ARCHIVE, whatever
    // name is asked for. The last case shows that a bare file name does not match a stored path:
    // the member is "exe\test.exe", so "test.exe" is NOT_FOUND.
    for (Case c : {Case{"rar/jr_BoatModernEnglish-regular-unpack30.rar", "BoatModernEnglish.wav", RarExtractStatus::NEWER_FORMAT},
                   Case{"rar/jr_BoatModernEnglish-regular-unpack30.rar", "LICENSE.txt", RarExtractStatus::NEWER_FORMAT},
                   Case{"rar/jr_BoatModernEnglish-regular-unpack15-win.rar", "BoatModernEnglish.wav", RarExtractStatus::RAR15},
                   Case{"rar/jr_BoatModernEnglish-regular-unpack15-win.rar", "LICENSE.txt", RarExtractStatus::RAR15},
                   Case{"rar/jr_rar5.rar", "FILE1.TXT", RarExtractStatus::NOT_AN_ARCHIVE},
                   Case{"rar/jr_corrupt-header.rar", "anything", RarExtractStatus::NOT_AN_ARCHIVE},
                   Case{"rar/jr_BoatModernEnglish.wav", "anything", RarExtractStatus::NOT_AN_ARCHIVE},
                   Case{"rar/sc_Rar.none.rar", "test.exe", RarExtractStatus::NOT_FOUND}}) {
        rar::RarExtraction result;
        EXPECT_FALSE(rar::extract_rar_entry(fixture(c.archive), c.name, 1 << 20, result)) << c.archive;
        EXPECT_EQ(result.status, c.status) << c.archive << " " << c.name;
        // A refusal must leave no partial data behind for a caller to mistake for the file.
        EXPECT_TRUE(result.data.empty());
    }
    std::vector<rar::RarEntry> list;
    // Listing has no status to report: a file that is not a readable archive simply yields a count
    // of 0.
    EXPECT_EQ(rar::list_rar_archive(list, fixture("rar/jr_rar5.rar")), 0u);
    EXPECT_EQ(rar::list_rar_archive(list, fixture("rar/jr_corrupt-header.rar")), 0u);
    // The newer format is still listed, with its stored CRCs.
    ASSERT_EQ(rar::list_rar_archive(list, fixture("rar/jr_BoatModernEnglish-regular-unpack30.rar")), 2u);
    EXPECT_EQ(list[0].unpack_version, 29);
    // The same CRC as the WAV in EXTRACTABLE: the header can be read even though this packing of
    // the file is refused for extraction.
    EXPECT_EQ(list[0].crc, 0x82d2ed89u);
}

TEST(RarFixtures, Listings)
{
    REQUIRE_FIXTURES();
    struct Case {
        const char* archive;
        std::vector<std::string> names;
    };
    // The vectors are compared as a whole, so the order of the entries counts as well as their
    // names, and an extra or missing entry fails.
    std::vector<Case> cases = {
        {"rar/jr_mac-subblock.rar", {"file1.txt", "file2.txt"}},
        {"rar/rf_rar2-unix-owner.rar", {"file.txt"}},
        {"rar-made/solid3.rar", {"part1.txt", "part2.txt", "part3.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<rar::RarEntry> list;
        rar::list_rar_archive(list, fixture(c.archive));
        std::vector<std::string> names;
        for (const rar::RarEntry& e : list) {
            names.push_back(e.name);
        }
        EXPECT_EQ(names, c.names) << c.archive;
    }

    std::vector<rar::RarEntry> list;
    // An assertion rather than an expectation, since the lines below index up to list[3].
    ASSERT_EQ(rar::list_rar_archive(list, fixture("rar-made/names.rar")), 4u);
    // Listing returns names with the separators the archive stores, backslashes here and forward
    // slashes in the next entry, without unifying them.
    EXPECT_EQ(list[0].name, "GAMES\\MSX\\back.txt");
    EXPECT_EQ(list[1].name, "games/msx/fwd.txt");
    EXPECT_EQ(list[2].host_os, 3);
    // 259 characters is more than one byte can count, so a length cut to 8 bits would come out as
    // 3.
    EXPECT_EQ(list[3].name.size(), 259u);
    EXPECT_EQ(list[3].name_length, 259);
    rar::RarExtraction result;
    // The long name from the listing is passed straight back, so lookup has to compare it at full
    // length.
    ASSERT_TRUE(rar::extract_rar_entry(fixture("rar-made/names.rar"), list[3].name, 1 << 20, result));
    EXPECT_EQ(result.produced, 700u);
    EXPECT_EQ(crc_of(result.data, result.produced), 0x3de9db42u);
    // Differs from the stored "GAMES\MSX\back.txt" in case and in one separator, and still has to
    // find it. The result object is reused, so the 700 bytes of the previous extraction must give
    // way to this member's; the CRC is the one EXTRACTABLE gives for it.
    ASSERT_TRUE(rar::extract_rar_entry(fixture("rar-made/names.rar"), "games\\MSX/Back.TXT", 1 << 20, result));
    EXPECT_EQ(crc_of(result.data, result.produced), 0xa95a6e6eu);

    // The list still holds the four entries of names.rar. That list[0] is now "exe\test.exe" shows
    // that listing replaces the old contents instead of adding to them.
    ASSERT_EQ(rar::list_rar_archive(list, fixture("rar/sc_Rar.none.rar")), 6u);
    EXPECT_EQ(list[0].name, "exe\\test.exe");
    // An entry without data is listed like the others, with size and CRC both 0.
    EXPECT_EQ(list[3].unpacked_size, 0u);
    EXPECT_EQ(list[3].crc, 0u);
}

}  // namespace
