// What a walk over many one-image ZIP archives asks of the system, counted rather than
// timed: a list run identifies every image from the directory alone (one open and one read
// of the tail per archive, no inflate) when the table knows the stored CRC; the same
// archives with CRCs the table does not know are all inflated, which shows the counts are
// real; a rename run opens each archive once for both of its passes.
#include <gtest/gtest.h>

#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "archive/zip/zip_inflate.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "romdata/known_rom_table.h"
#include "scan/walk.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/temp_dir.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;

constexpr int ARCHIVES = 5000;

// A highly compressible image with a forged CRC, so that 5,000 archives stay small.
Bytes compressible_image(uint32_t crc)
{
    Bytes image(16384, 0);
    image[0] = 'A';
    image[1] = 'B';
    forge_crc(image, 16, crc);
    return image;
}

void make_archives(const std::filesystem::path& dir, bool known)
{
    std::filesystem::create_directories(dir);
    for (int i = 0; i < ARCHIVES; ++i) {
        uint32_t crc = known ? known_crc_at(i % KNOWN_ROM_COUNT) : 0xA5000000u + static_cast<uint32_t>(i);
        TestArchive archive;
        TestMember m;
        m.name = "game.rom";
        m.data = compressible_image(crc);
        m.deflate = true;
        archive.members.push_back(m);
        write_file(dir / ("a" + std::to_string(i) + ".zip"), build_zip(archive));
    }
}

struct WalkCounts {
    uint64_t inflates = 0;
    uint64_t opens = 0;
    uint64_t reads = 0;
    int present = 0;  // table entries found
};

// Walks `dir` in this process, in a list run or a rename run; answers what it cost.
WalkCounts counted_walk(const std::filesystem::path& dir, bool list)
{
    RunSettings rs;
    rs.opt_list = list;
    rs.opt_rename = true;
    rs.opt_quiet = true;
    rs.start_dir = dir.string();
    parse_known_crcs(rs);
    ensure_rom_buffer(rs, 0x90000);
    std::string saved;
    platform::get_current_directory(saved);
    EXPECT_TRUE(platform::set_current_directory(dir.string()));
    WalkCounts counts;
    uint64_t inflates = zip_inflate_count();
    uint64_t opens = platform::file_reader_opens();
    uint64_t reads = platform::file_reader_reads();
    walk_directory(rs, ".");
    counts.inflates = zip_inflate_count() - inflates;
    counts.opens = platform::file_reader_opens() - opens;
    counts.reads = platform::file_reader_reads() - reads;
    platform::set_current_directory(saved);
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        counts.present += rs.have_count[i] != 0;
    }
    return counts;
}

TEST(ZipWalkCosts, ListRunsReadEachKnownArchiveOnceAndInflateOnlyUnknownMembers)
{
    TempDir temp;
    make_archives(temp.path() / "known", true);
    make_archives(temp.path() / "unknown", false);
    const uint64_t archives = ARCHIVES;

    WalkCounts known = counted_walk(temp.path() / "known", true);
    EXPECT_EQ(known.inflates, 0u);
    EXPECT_EQ(known.opens, archives);
    // The end record and a one-member directory lie in the tail that one read brings.
    EXPECT_LE(known.reads, archives);
    EXPECT_EQ(known.present, std::min(ARCHIVES, KNOWN_ROM_COUNT));

    WalkCounts unknown = counted_walk(temp.path() / "unknown", true);
    EXPECT_EQ(unknown.inflates, archives);
    EXPECT_EQ(unknown.opens, archives);
    // The tail, the local header and the compressed data, which fits one input block.
    EXPECT_LE(unknown.reads, 3 * archives);
    EXPECT_EQ(unknown.present, 0);
}

TEST(ZipWalkCosts, ARenameRunOpensEachArchiveOnceForBothPasses)
{
    TempDir temp;
    make_archives(temp.path() / "known", true);
    WalkCounts renamed = counted_walk(temp.path() / "known", false);
    EXPECT_EQ(renamed.inflates, 0u);
    EXPECT_EQ(renamed.opens, static_cast<uint64_t>(ARCHIVES));
    EXPECT_EQ(renamed.present, std::min(ARCHIVES, KNOWN_ROM_COUNT));
}

}  // namespace
