// A list run over many one-image ZIP archives identifies every image from the directory
// alone: no member is inflated when the table knows the stored CRC. The same archives
// with CRCs the table does not know are all inflated, which shows the count is real.
#include <gtest/gtest.h>

#include <chrono>

#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "archive/zip/zip_inflate.h"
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

// Walks `dir` in list mode in this process; answers the inflate runs it took.
uint64_t list_walk(const std::filesystem::path& dir, int& present)
{
    RunSettings rs;
    rs.opt_list = true;
    rs.opt_rename = true;
    rs.opt_quiet = true;
    rs.start_dir = dir.string();
    parse_known_crcs(rs);
    ensure_rom_buffer(rs, 0x90000);
    std::string saved;
    platform::get_current_directory(saved);
    EXPECT_TRUE(platform::set_current_directory(dir.string()));
    uint64_t before = zip_inflate_count();
    walk_directory(rs, ".");
    uint64_t runs = zip_inflate_count() - before;
    platform::set_current_directory(saved);
    present = 0;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        present += rs.have_count[i] != 0;
    }
    return runs;
}

TEST(ZipListSpeed, KnownStoredCrcsAreNeverInflated)
{
    TempDir temp;
    make_archives(temp.path() / "known", true);
    make_archives(temp.path() / "unknown", false);

    int present = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(list_walk(temp.path() / "known", present), 0u);
    auto known_time = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(present, std::min(ARCHIVES, KNOWN_ROM_COUNT));

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(list_walk(temp.path() / "unknown", present), static_cast<uint64_t>(ARCHIVES));
    auto unknown_time = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(present, 0);
    std::printf("list over %d archives: %.0f ms with known CRCs, %.0f ms with unknown ones\n", ARCHIVES,
                std::chrono::duration<double, std::milli>(known_time).count(),
                std::chrono::duration<double, std::milli>(unknown_time).count());
}

}  // namespace
