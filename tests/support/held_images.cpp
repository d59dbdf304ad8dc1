/*
 * Counts the images in a sandbox's collection by CRC-32 and size, so that the state before a run
 * can be compared with the state after it. images_held tries each file as gzip, then as ZIP, then
 * as 7z, and counts it as a loose image when none of these takes it. no_image_lost makes a fresh
 * count and holds it against an earlier one, while no_scratch_left looks at paths alone.
 */
#include "support/held_images.h"

#include <zlib.h>

#include <vector>

#include "archive/zip/zip_reader.h"
#if ZARN_7Z
#include "archive/sevenzip/sevenzip_reader.h"
#endif
#include "support/temp_dir.h"

namespace testing_support {

namespace {

bool is_gzip(const std::filesystem::path& path)
{
    std::string head = read_file(path).substr(0, 2);
    // A file shorter than two bytes gives a shorter string, which compares unequal.
    return head == "\x1f\x8b";
}

std::pair<uint32_t, uint64_t> key_of(const std::vector<uint8_t>& data)
{
    return {static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))), data.size()};
}

bool gunzip_file(const std::filesystem::path& path, std::vector<uint8_t>& data)
{
    gzFile file = gzopen(path.string().c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t block[16384];
    int got = 0;
    // gzread gives 0 at the end of the data and a negative value on error, so a loop stopped by an
    // error makes the function answer false, though `data` may already hold some bytes.
    while ((got = gzread(file, block, sizeof block)) > 0) {
        data.insert(data.end(), block, block + got);
    }
    gzclose(file);
    return got == 0;
}

// Counts the members of the ZIP at `path`; false when it does not open as one.
bool count_members(const std::filesystem::path& path, HeldImages& counts)
{
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path.string(), failure);
    if (!archive) {
        return false;
    }
    while (const ZipEntry* entry = next_zip_entry(*archive)) {
        std::vector<uint8_t> data(entry->uncompressed_size);
        // A member that cannot be read is not counted, yet the file still passes as a ZIP; in
        // no_image_lost such an image shows up as missing.
        if (read_zip_entry(*entry, *archive, data.data()) == 0) {
            ++counts[key_of(data)];
        }
    }
    close_zip_archive(archive);
    return true;
}

// Counts the files a 7z at `path` holds; false when it does not open as one (or the build
// reads no 7z).
bool count_sevenzip_members(const std::filesystem::path& path, HeldImages& counts)
{
#if ZARN_7Z
    sevenzip::SevenZipArchive archive;
    SevenZipFailure failure;
    if (!archive.load(path.string(), failure)) {
        return false;
    }
    for (size_t i = 0; i < archive.entries().size(); ++i) {
        const sevenzip::Entry& entry = archive.entries()[i];
        if (entry.is_directory) {
            continue;
        }
        std::vector<uint8_t> data(static_cast<size_t>(entry.size));
        size_t produced = 0;
        if (archive.read(i, data.data(), produced, failure) && produced == data.size()) {
            ++counts[key_of(data)];
        }
    }
    return true;
#else
    (void)path;
    (void)counts;
    return false;
#endif
}

}  // namespace

HeldImages images_held(const Sandbox& box)
{
    HeldImages counts;
    for (const TreeFile& file : box.tree()) {
        std::filesystem::path path = box.collection() / file.path;
        // Told by content, not by name: a duplicate archive takes a numbered extension
        // (".zi0", ".g0").
        std::vector<uint8_t> data;
        // A gzip file that does not unpack falls through to the archive readers and, if they
        // refuse it too, counts as a loose file.
        if (is_gzip(path) && gunzip_file(path, data)) {
            ++counts[key_of(data)];
        } else if (!count_members(path, counts) && !count_sevenzip_members(path, counts)) {
            ++counts[{file.crc, file.size}];
        }
    }
    return counts;
}

::testing::AssertionResult no_image_lost(const HeldImages& before, const Sandbox& box)
{
    HeldImages after = images_held(box);
    for (const auto& [key, count] : before) {
        auto found = after.find(key);
        // An image that is gone counts as 0. More copies than before fail as well: 1 before and 2
        // now is a mismatch.
        int now = found == after.end() ? 0 : found->second;
        if (now != count) {
            return ::testing::AssertionFailure() << "image crc " << std::hex << key.first << std::dec << " size "
                                                 << key.second << " held " << now << " times, " << count << " before";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult no_scratch_left(const Sandbox& box)
{
    for (const TreeFile& file : box.tree()) {
        // The path is searched as a whole, so the mark in a directory's name counts too.
        if (file.path.find(".zarn-") != std::string::npos) {
            return ::testing::AssertionFailure() << "left behind: " << file.path;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
