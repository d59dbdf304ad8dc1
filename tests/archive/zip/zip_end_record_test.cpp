// The end record is looked for from the back of the file one window at a time: wherever
// the record lies relative to the windows' edges, the same record is found as a search of
// the whole file would find.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/zip/zip_end_record.h"
#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

constexpr int64_t RECORD = 22;

// A one-member archive whose end record starts `distance` bytes before the end of the
// file: the comment "short" and filler after it (filler that holds no signature).
Bytes archive_with_record_at(int64_t distance, const std::string& comment = "short")
{
    TestArchive archive;
    archive.members = {stored("game.rom", sample_data(64, 1))};
    archive.comment = comment;
    archive.trailing = sample_data(static_cast<size_t>(distance - RECORD - static_cast<int64_t>(comment.size())), 2);
    return build_zip(archive);
}

// Distances from the end of the file around the edge of each of the first three windows:
// the window reaches END_SEARCH_WINDOW bytes back, each next one a record less one byte
// further.
std::vector<int64_t> distances_around_window_edges()
{
    std::vector<int64_t> distances;
    int64_t edge = END_SEARCH_WINDOW;
    for (int window = 0; window < 3; ++window) {
        for (int64_t delta = -RECORD - 2; delta <= RECORD + 2; ++delta) {
            distances.push_back(edge + delta);
        }
        edge += END_SEARCH_WINDOW - (RECORD - 1);
    }
    return distances;
}

TEST(ZipEndRecordWindows, ARecordIsFoundWhereverItLiesAgainstTheWindowEdges)
{
    TempDir temp;
    for (int64_t distance : distances_around_window_edges()) {
        SCOPED_TRACE(distance);
        Bytes bytes = archive_with_record_at(distance);
        std::string path = temp.write("edge.zip", bytes);
        ZipFailure failure;
        std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
        ASSERT_NE(archive, nullptr) << short_message_of(failure);
        EXPECT_EQ(archive->comment, "short");
        EXPECT_EQ(archive->end_record.size(), static_cast<size_t>(std::min(distance, END_RECORD_LONGEST)));
        const ZipEntry* entry = next_zip_entry(*archive);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, "game.rom");
    }
}

TEST(ZipEndRecordWindows, TheLaterOfTwoRecordsWinsAcrossAWindowEdge)
{
    // A second record, that lists only the first of two headers, hidden in the filler
    // after the real one and placed about a window's edge.
    TestArchive archive;
    archive.members = {stored("first.rom", sample_data(64, 3)), stored("other.rom", sample_data(64, 4))};
    uint32_t dir_offset = 2 * (30 + 9 + 64);
    Bytes fake = end_record_bytes(1, 46 + 9, dir_offset, 0);
    TempDir temp;
    for (int64_t distance : distances_around_window_edges()) {
        SCOPED_TRACE(distance);
        // The fake record starts `distance` bytes before the end.
        archive.trailing = sample_data(3, 5);
        archive.trailing.insert(archive.trailing.end(), fake.begin(), fake.end());
        Bytes after = sample_data(static_cast<size_t>(distance - RECORD), 6);
        archive.trailing.insert(archive.trailing.end(), after.begin(), after.end());
        Walk walk = walk_archive(temp.write("two.zip", build_zip(archive)));
        ASSERT_TRUE(walk.opened) << walk.open_failure;
        ASSERT_EQ(walk.entries.size(), 1u);
        EXPECT_EQ(walk.entries[0].name, "first.rom");
    }
}

TEST(ZipEndRecordWindows, ALongCommentIsKeptWholeWhereverTheRecordLies)
{
    const std::string comment(0xFFFF, 'c');
    TempDir temp;
    for (int64_t after_comment : {int64_t{0}, int64_t{1000}, END_SEARCH_WINDOW, 3 * END_SEARCH_WINDOW + 7}) {
        SCOPED_TRACE(after_comment);
        int64_t distance = RECORD + static_cast<int64_t>(comment.size()) + after_comment;
        std::string path = temp.write("long.zip", archive_with_record_at(distance, comment));
        ZipFailure failure;
        std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
        ASSERT_NE(archive, nullptr) << short_message_of(failure);
        EXPECT_EQ(archive->comment, comment);
        // The record and the longest comment it can describe, not the filler behind it.
        EXPECT_EQ(archive->end_record.size(), static_cast<size_t>(END_RECORD_LONGEST));
    }
}

TEST(ZipEndRecordWindows, ALargeFileWithoutARecordIsSearchedToItsStart)
{
    // A sparse file: its size costs no disk. A signature in its first bytes, too close to
    // the start for anything but a search of every window, is found; without it, nothing.
    TempDir temp;
    const int64_t size = 1000 * END_SEARCH_WINDOW + 12345;
    for (bool with_record : {true, false}) {
        SCOPED_TRACE(with_record);
        Bytes head = archive_with_record_at(RECORD + 5);
        std::string path = temp.write("big.zip", with_record ? head : Bytes(head.size(), 'x'));
        std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
        platform::FileReader file;
        ASSERT_TRUE(file.open(path));
        std::vector<uint8_t> record;
        EXPECT_EQ(find_end_record(file, size, record), with_record);
        if (with_record) {
            EXPECT_EQ(record.size(), static_cast<size_t>(END_RECORD_LONGEST));
            EXPECT_EQ(record[0], 0x50);
        }
    }
}

}  // namespace
