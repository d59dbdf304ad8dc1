// No image is ever lost when packing: random collections of loose images, ZIPs (in
// TorrentZip form or not, of known and unknown images, with one member or two), gzip files,
// 7z archives (where Debian's 7z makes them) and copies of one image go through random sequences of rename, move, inplace and list
// runs with --torrentzip, and after every run
//  - every image is held exactly as often as before, loose or inside an archive;
//  - no scratch file of the packing step is left;
//  - every file in the rename directory is a one-member archive in TorrentZip form;
// and the same words as a dry run, made first, change nothing.
//
// The cases are repeatable: ZARN_PROPERTY_SEED=<n> runs from case n on, and
// ZARN_PROPERTY_CASES=<k> sets how many cases run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <zlib.h>

#include "archive/zip/torrentzip_check.h"
#include "archive/zip/torrentzip_writer.h"
#include "archive/zip/zip_reader.h"
#if ZARN_7Z
#include "sevenzip_test_archives.h"
#endif
#include "support/held_images.h"
#include "support/images.h"
#include "support/sandbox.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;

int from_environment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// One-member or two-member ZIPs, stored, in the simplest layout the reader takes; the
// writer's own archives stand for those in the form.
void put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

Bytes stored_zip(const std::vector<std::pair<std::string, Bytes>>& members)
{
    Bytes out;
    Bytes directory;
    for (const auto& [name, data] : members) {
        uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        uint32_t offset = static_cast<uint32_t>(out.size());
        for (Bytes* header : {&out, &directory}) {
            bool central = header == &directory;
            put32(*header, central ? 0x02014B50 : 0x04034B50);
            if (central) {
                put16(*header, 20);
            }
            put16(*header, 10);
            put16(*header, 0);
            put16(*header, 0);
            put16(*header, 0);
            put16(*header, 0x21);
            put32(*header, crc);
            put32(*header, static_cast<uint32_t>(data.size()));
            put32(*header, static_cast<uint32_t>(data.size()));
            put16(*header, static_cast<uint32_t>(name.size()));
            put16(*header, 0);
            if (central) {
                put16(*header, 0);
                put16(*header, 0);
                put16(*header, 0);
                put32(*header, 0);
                put32(*header, offset);
            }
            header->insert(header->end(), name.begin(), name.end());
            if (!central) {
                header->insert(header->end(), data.begin(), data.end());
            }
        }
    }
    uint32_t dir_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, dir_offset);
    put16(out, 0);
    return out;
}

// A random collection: a few entries, so that copies and clashes are common.
void fill_collection(const Sandbox& box, std::mt19937& random)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int files = 2 + pick(6);
    for (int i = 0; i < files; ++i) {
        int entry = 3 + pick(3);
        uint32_t seed = 1 + static_cast<uint32_t>(pick(2));  // two images per entry: copies and others
        Bytes image = make_known_image(entry, 16384, seed);
        std::string stem = "f" + std::to_string(i);
        switch (pick(8)) {
        case 0: box.write(stem + ".rom", image); break;
        case 1: box.write(stem + ".MX1", image); break;
        case 2: box.write(stem + ".zip", stored_zip({{"game.rom", image}})); break;
        case 3: {
            Bytes archive;
            std::string member = pick(2) ? known_name_at(entry) + ".rom" : "other.rom";
            build_torrentzip(member, image.data(), image.size(), archive);
            box.write(pick(2) ? known_name_at(entry) + ".zip" : stem + ".zip", archive);
            break;
        }
        case 4: box.write(stem + ".rom.gz", gzip_bytes(image)); break;
        case 5: box.write(stem + ".zip", stored_zip({{"a.rom", image}, {"b.rom", make_known_image(6)}})); break;
        case 6: {
            // One image (or, now and then, two) in a solid 7z; a loose image where no 7z
            // can be made.
            std::map<std::string, Bytes> members = {{"game.rom", image}};
            if (pick(3) == 0) {
                members["b.rom"] = make_known_image(6);
            }
            Bytes archive;
#if ZARN_7Z
            if (sevenzip_testing::seven_zip_available()) {
                archive = sevenzip_testing::make_7z(members, "");
            }
#endif
            if (archive.empty()) {
                box.write(stem + ".rom", image);
            } else {
                box.write(stem + ".7z", archive);
            }
            break;
        }
        default: box.write(stem + ".rom", make_image(16384, static_cast<uint32_t>(random()))); break;
        }
    }
}

// Every file of the rename directory is a one-member archive in the form.
::testing::AssertionResult rename_dir_in_form(const Sandbox& box)
{
    for (const TreeFile& file : box.tree()) {
        if (file.path.rfind("MSX1Ren/", 0) != 0) {
            continue;
        }
        ZipFailure failure;
        std::unique_ptr<ZipArchive> archive = open_zip_archive((box.collection() / file.path).string(), failure);
        if (!archive || archive->entries_total != 1 || !is_torrentzip(*archive)) {
            return ::testing::AssertionFailure() << file.path << " is no one-member TorrentZip archive";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TorrentZipProperty, PackingLosesNoImage)
{
    const int first = from_environment("ZARN_PROPERTY_SEED", 2000);
    const int cases = from_environment("ZARN_PROPERTY_CASES", 24);
    const std::vector<std::vector<std::string>> mode_words = {
        {"rename"}, {"inplace"}, {"move"}, {"list"}, {"rename", "sep_"}, {"inplace", "force63"},
    };
    for (int n = first; n < first + cases; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        std::mt19937 random(static_cast<uint32_t>(n));
        Sandbox box;
        fill_collection(box, random);
        const HeldImages start = images_held(box);
        int runs = 1 + static_cast<int>(random() % 3);
        for (int r = 0; r < runs; ++r) {
            std::vector<std::string> words = mode_words[random() % mode_words.size()];
            words.push_back("--torrentzip");
            std::string shown;
            for (const std::string& word : words) {
                shown += word + " ";
            }
            SCOPED_TRACE(shown);
            auto tree = box.tree();
            std::vector<std::string> dry = words;
            dry.push_back("--dry-run");
            box.run(dry);
            ASSERT_EQ(box.tree(), tree) << "a dry run changes nothing";
            auto result = box.run(words);
            ASSERT_TRUE(no_image_lost(start, box)) << result.out;
            ASSERT_TRUE(no_scratch_left(box));
            ASSERT_TRUE(rename_dir_in_form(box)) << result.out;
        }
    }
}

}  // namespace
