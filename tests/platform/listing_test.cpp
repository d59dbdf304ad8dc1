// Directory listings and entry descriptions on a real file system.
#include "folder_fixture.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temporary_names.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::DirEntry;
using platform::ListStatus;
using platform_test::by_name;
using platform_test::list_all;
using platform_test::ScratchFolder;
using platform_test::walk_list_all;
using platform_test::write_file;

// What a walk needs from every kind of entry: directories told from files, hidden ones
// marked, and a linked directory marked hidden so that it is never followed. A walk's
// listing, which looks files up later, describes every entry alike.
TEST(Listing, DescribesEveryKindOfEntry)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), "12345");
    write_file(folder.at(".hidden.rom"), "123");
    mkdir(folder.at("sub").c_str(), 0755);
    mkdir(folder.at(".hidden_dir").c_str(), 0755);
    ASSERT_EQ(symlink("sub", folder.at("linked_dir").c_str()), 0);
    ASSERT_EQ(symlink(folder.path.c_str(), folder.at("loop").c_str()), 0);  // back up the tree
    ASSERT_EQ(symlink("game.rom", folder.at("linked_file").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", folder.at("dangling").c_str()), 0);

    struct Expected {
        const char* name;
        bool is_directory;
        bool is_hidden;
        uint32_t size_low;
    };
    const Expected expected[] = {
        {".", true, true, 0},
        {"..", true, true, 0},
        {".hidden.rom", false, true, 3},   // a hidden file is still a file
        {".hidden_dir", true, true, 0},
        {"dangling", false, false, 0},
        {"game.rom", false, false, 5},
        {"linked_dir", true, true, 0},
        {"linked_file", false, false, 5},  // described by the file it leads to
        {"loop", true, true, 0},
        {"sub", true, false, 0},
    };
    for (auto lister : {list_all, walk_list_all}) {
        SCOPED_TRACE(lister == list_all ? "open_listing" : "open_walk_listing");
        std::vector<DirEntry> entries = lister(folder.path);
        ASSERT_EQ(entries.size(), std::size(expected));
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(entries[i].name, expected[i].name);
            EXPECT_EQ(entries[i].is_directory, expected[i].is_directory);
            EXPECT_EQ(entries[i].is_hidden, expected[i].is_hidden);
            EXPECT_EQ(entries[i].size_low, expected[i].size_low);
        }
    }
}

// A walk's listing names its entries when it is opened, but looks a file up only when it
// hands the file out: the size is the one the file has then, and a file gone by then is
// handed out as a file of size 0, which the walk then fails to open.
TEST(WalkListing, DescribesAFileWhenItIsHandedOut)
{
    ScratchFolder folder;
    write_file(folder.at("grown.rom"), "123");
    write_file(folder.at("gone.rom"), "123");
    write_file(folder.at("same.rom"), "123");
    std::string before;
    ASSERT_TRUE(platform::get_current_directory(before));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    platform::DirListingHandle listing = platform::open_walk_listing();
    ASSERT_NE(listing, nullptr);
    write_file(folder.at("grown.rom"), "1234567");
    ASSERT_EQ(unlink(folder.at("gone.rom").c_str()), 0);
    write_file(folder.at("new.rom"), "1");
    std::vector<DirEntry> entries;
    DirEntry entry;
    while (platform::next_entry(*listing, entry) == ListStatus::ENTRY) {
        entries.push_back(entry);
    }
    ASSERT_TRUE(platform::set_current_directory(before));
    std::map<std::string, DirEntry> listed = by_name(entries);
    EXPECT_EQ(listed.size(), 5u);  // ".", "..", and the three files named at the opening
    EXPECT_EQ(listed.count("new.rom"), 0u);
    EXPECT_EQ(listed["grown.rom"].size_low, 7u);
    EXPECT_EQ(listed["same.rom"].size_low, 3u);
    ASSERT_EQ(listed.count("gone.rom"), 1u);
    EXPECT_FALSE(listed["gone.rom"].is_directory);
    EXPECT_EQ(listed["gone.rom"].size_low, 0u);
}

// A walk that opens every file it keeps asks for no lookup of a plain file: it is handed
// out as readdir named it, its size left to the open file. Everything readdir cannot tell
// enough about still comes described, above all a link, which may lead to a directory
// that a walk must never follow.
TEST(WalkListing, LeavesOnlyPlainFilesForTheOpenToSize)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), "12345");
    write_file(folder.at(".hidden.rom"), "123");
    mkdir(folder.at("sub").c_str(), 0755);
    ASSERT_EQ(symlink("sub", folder.at("linked_dir").c_str()), 0);
    ASSERT_EQ(symlink("game.rom", folder.at("linked_file").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", folder.at("dangling").c_str()), 0);
    struct Expected {
        const char* name;
        bool size_known;
        bool is_directory;
        bool is_hidden;
        uint32_t size_low;
    };
    const Expected expected[] = {
        {".", true, true, true, 0},
        {"..", true, true, true, 0},
        {".hidden.rom", false, false, true, 0},
        {"dangling", true, false, false, 0},
        {"game.rom", false, false, false, 0},
        {"linked_dir", true, true, true, 0},
        {"linked_file", true, false, false, 5},
        {"sub", true, true, false, 0},
    };
    std::string before;
    ASSERT_TRUE(platform::get_current_directory(before));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    platform::DirListingHandle listing = platform::open_walk_listing();
    ASSERT_NE(listing, nullptr);
    for (const Expected& want : expected) {
        SCOPED_TRACE(want.name);
        DirEntry entry;
        bool size_known = !want.size_known;
        ASSERT_EQ(platform::next_entry_sized_later(*listing, entry, size_known), ListStatus::ENTRY);
        EXPECT_EQ(entry.name, want.name);
        EXPECT_EQ(size_known, want.size_known);
        EXPECT_EQ(entry.is_directory, want.is_directory);
        EXPECT_EQ(entry.is_hidden, want.is_hidden);
        EXPECT_EQ(entry.size_low, want.size_low);
    }
    DirEntry after_last;
    bool size_known = false;
    EXPECT_EQ(platform::next_entry_sized_later(*listing, after_last, size_known), ListStatus::END);
    ASSERT_TRUE(platform::set_current_directory(before));
}

// The clean-up before a walk reads the folder for temporary names, and the walk starts from
// that reading while nothing has changed the folder: every change this program makes in
// between, and any other that shows in the folder's times, makes the walk read it anew.
TEST(WalkListing, ReadsTheFolderAgainAfterAnyChangeSinceTheCleanUp)
{
    struct Case {
        const char* what;
        void (*change)(const ScratchFolder& folder, const ScratchFolder& elsewhere);
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {"nothing", [](const ScratchFolder&, const ScratchFolder&) {}, {"a.rom", "b.rom"}},
        {"a file written",
         [](const ScratchFolder&, const ScratchFolder&) {
             platform::FileStream out;
             ASSERT_TRUE(out.open("new.rom", "wb"));
         },
         {"a.rom", "b.rom", "new.rom"}},
        {"a file removed", [](const ScratchFolder&, const ScratchFolder&) { ASSERT_TRUE(platform::remove_file("a.rom")); },
         {"b.rom"}},
        {"a file moved",
         [](const ScratchFolder&, const ScratchFolder&) {
             ASSERT_EQ(platform::move_file("a.rom", "c.rom"), platform::MoveResult::MOVED);
         },
         {"b.rom", "c.rom"}},
        {"a folder made", [](const ScratchFolder&, const ScratchFolder&) { ASSERT_TRUE(platform::create_directory("sub")); },
         {"a.rom", "b.rom", "sub"}},
        {"a file made by another program",
         [](const ScratchFolder& folder, const ScratchFolder&) { write_file(folder.at("theirs.rom"), "1"); },
         {"a.rom", "b.rom", "theirs.rom"}},
        {"the walk in another folder",
         [](const ScratchFolder&, const ScratchFolder& elsewhere) {
             ASSERT_TRUE(platform::set_current_directory(elsewhere.path));
         },
         {"other.rom"}},
    };
    std::string before;
    ASSERT_TRUE(platform::get_current_directory(before));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ScratchFolder elsewhere;
        write_file(folder.at("a.rom"), "12");
        write_file(folder.at("b.rom"), "345");
        write_file(elsewhere.at("other.rom"), "6");
        ASSERT_TRUE(platform::set_current_directory(folder.path));
        EXPECT_TRUE(platform::temporary_names_in(folder.path).empty());
        c.change(folder, elsewhere);
        std::set<std::string> listed;
        platform::DirListingHandle listing = platform::open_walk_listing();
        ASSERT_NE(listing, nullptr);
        DirEntry entry;
        while (platform::next_entry(*listing, entry) == ListStatus::ENTRY) {
            if (entry.name != "." && entry.name != "..") {
                listed.insert(entry.name);
            }
        }
        ASSERT_TRUE(platform::set_current_directory(before));
        EXPECT_EQ(listed, c.listed);
    }
}

// What the clean-up read of another folder never stands in for the walk's folder.
TEST(WalkListing, IsNeverTheReadingOfAnotherFolder)
{
    ScratchFolder folder;
    ScratchFolder elsewhere;
    write_file(folder.at("mine.rom"), "1");
    write_file(elsewhere.at("theirs.rom"), "2");
    std::string before;
    ASSERT_TRUE(platform::get_current_directory(before));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    EXPECT_TRUE(platform::temporary_names_in(elsewhere.path).empty());
    ASSERT_TRUE(platform::set_current_directory(before));
    std::map<std::string, DirEntry> listed = by_name(walk_list_all(folder.path));
    EXPECT_EQ(listed.count("mine.rom"), 1u);
    EXPECT_EQ(listed.count("theirs.rom"), 0u);
}

TEST(Listing, IsSortedByUnsignedBytesWithoutCaseFolding)
{
    ScratchFolder folder;
    const char* names[] = {"b.rom", "B.rom", "_x", "10", "9", "\xE9t\xE9.rom", "a", "Z~"};
    for (const char* name : names) {
        write_file(folder.at(name), "");
    }
    std::vector<std::string> listed;
    for (const DirEntry& entry : list_all(folder.path)) {
        listed.push_back(entry.name);
    }
    std::vector<std::string> expected = {".", "..", "10", "9", "B.rom", "Z~", "_x", "a",
                                         "b.rom", "\xE9t\xE9.rom"};
    EXPECT_EQ(listed, expected);
}

// The listing is a snapshot: a file renamed during a walk is not met again under its new
// name, and one created meanwhile is not met at all.
TEST(Listing, IsReadWholeWhenOpened)
{
    ScratchFolder folder;
    write_file(folder.at("a.rom"), "a");
    write_file(folder.at("b.rom"), "b");
    platform::DirListingHandle listing = platform::open_listing(folder.path);
    ASSERT_NE(listing, nullptr);
    ASSERT_EQ(rename(folder.at("a.rom").c_str(), folder.at("z.rom").c_str()), 0);
    write_file(folder.at("c.rom"), "c");

    std::vector<std::string> listed;
    DirEntry entry;
    while (platform::next_entry(*listing, entry) == ListStatus::ENTRY) {
        listed.push_back(entry.name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "a.rom", "b.rom"}));
}

TEST(Listing, EndIsToldApartFromFailure)
{
    ScratchFolder folder;
    write_file(folder.at("plain.rom"), "x");

    platform::DirListingHandle listing = platform::open_listing(folder.path);
    ASSERT_NE(listing, nullptr);
    DirEntry entry;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(platform::next_entry(*listing, entry), ListStatus::ENTRY);
    }
    EXPECT_EQ(platform::next_entry(*listing, entry), ListStatus::END);
    EXPECT_EQ(platform::next_entry(*listing, entry), ListStatus::END);  // and stays there

    EXPECT_EQ(platform::open_listing(folder.at("missing")), nullptr);
    EXPECT_EQ(platform::open_listing(folder.at("plain.rom")), nullptr);
}

TEST(Listing, EmptyNameListsTheCurrentDirectory)
{
    ScratchFolder folder;
    write_file(folder.at("here.rom"), "x");
    std::string before;
    ASSERT_TRUE(platform::get_current_directory(before));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    std::map<std::string, DirEntry> empty_name = by_name(list_all(""));
    std::map<std::string, DirEntry> dot = by_name(list_all("."));
    ASSERT_TRUE(platform::set_current_directory(before));
    EXPECT_EQ(empty_name.size(), 3u);
    EXPECT_EQ(empty_name.count("here.rom"), 1u);
    EXPECT_EQ(dot.size(), 3u);
}

// Sizes beyond 4 GiB keep their low 32 bits (a sparse file costs no space).
TEST(Listing, SizeIsTheLow32Bits)
{
    ScratchFolder folder;
    int fd = open(folder.at("huge.rom").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t{1} << 32) + 7), 0);
    close(fd);
    EXPECT_EQ(by_name(list_all(folder.path))["huge.rom"].size_low, 7u);
    DirEntry entry;
    ASSERT_TRUE(platform::stat_entry(folder.at("huge.rom"), entry));
    EXPECT_EQ(entry.size_low, 7u);
}

TEST(StatEntry, DescribesOneNameAsAListingWould)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), "123456");
    mkdir(folder.at("sub").c_str(), 0755);
    write_file(folder.at("sub/.secret"), "1");
    ASSERT_EQ(symlink("sub", folder.at("linked_dir").c_str()), 0);

    struct Case {
        std::string path;
        std::string name;
        bool is_directory;
        bool is_hidden;
        uint32_t size_low;
    };
    const Case cases[] = {
        {folder.at("game.rom"), "game.rom", false, false, 6},
        {folder.at("sub"), "sub", true, false, 0},
        {folder.at("sub/"), "sub", true, false, 0},  // trailing separator
        {folder.at("sub/.secret"), ".secret", false, true, 1},
        {folder.at("linked_dir"), "linked_dir", true, true, 0},
        {"/", "/", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DirEntry entry;
        ASSERT_TRUE(platform::stat_entry(c.path, entry));
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.is_directory, c.is_directory);
        EXPECT_EQ(entry.is_hidden, c.is_hidden);
        EXPECT_EQ(entry.size_low, c.size_low);
    }
    DirEntry entry;
    EXPECT_FALSE(platform::stat_entry(folder.at("missing.rom"), entry));
    EXPECT_FALSE(platform::stat_entry("", entry));
}

}  // namespace
