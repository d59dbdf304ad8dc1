// Listings and entry descriptions of the Win32 layer: the attribute bits, the low 32 bits
// of the size, the order FindNextFileA gives, the end of a listing, and directories that
// are reparse points (junctions, symbolic links), which are reported hidden so that a
// walk never follows one.
#include "folder_fixture.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <windows.h>

namespace {

using platform::DirEntry;
using platform::ListStatus;
using platform_test::by_name;
using platform_test::list_all;
using platform_test::ScratchFolder;
using platform_test::walk_list_all;
using platform_test::write_file;

// Adds one bit to the attributes the path already has, so bits such as the directory one are
// carried over and not cleared. For a missing path GetFileAttributesA gives
// INVALID_FILE_ATTRIBUTES, SetFileAttributesA then fails as well, and the assertion prints the
// path. ASSERT_TRUE leaves only this helper: the calling test is marked failed but runs on.
void set_attribute(const std::string& path, DWORD attribute)
{
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | attribute)) << path;
}

TEST(Win32Listing, NamesAttributesAndSizes)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), std::string(1234, 'x'));
    write_file(folder.at("secret.rom"), "abc");
    set_attribute(folder.at("secret.rom"), FILE_ATTRIBUTE_HIDDEN);
    // An empty file, so one entry checks both that a leading dot hides nothing and that a size of
    // 0 is reported.
    write_file(folder.at(".dotted.rom"), "");
    ASSERT_TRUE(CreateDirectoryA(folder.at("sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(folder.at("hidden sub").c_str(), nullptr));
    set_attribute(folder.at("hidden sub"), FILE_ATTRIBUTE_HIDDEN);

    // Entries are looked up by name here, so the order the system gives them in does not matter.
    auto named = by_name(list_all(folder.path));
    ASSERT_EQ(named.size(), 7u) << "the five names and . and ..";
    struct Expected {
        const char* name;
        bool is_directory;
        bool is_hidden;
        uint32_t size;
    };
    for (const Expected& e : {Expected{"game.rom", false, false, 1234}, Expected{"secret.rom", false, true, 3},
                              Expected{".dotted.rom", false, false, 0}, Expected{"sub", true, false, 0},
                              Expected{"hidden sub", true, true, 0}, Expected{".", true, false, 0},
                              Expected{"..", true, false, 0}}) {
        SCOPED_TRACE(e.name);
        // Stops before the lookups below: operator[] on a map makes a blank entry for a missing
        // name, and the comparisons would then run against that.
        ASSERT_TRUE(named.count(e.name));
        EXPECT_EQ(named[e.name].is_directory, e.is_directory);
        EXPECT_EQ(named[e.name].is_hidden, e.is_hidden) << "hidden by the attribute, not by a leading dot";
        EXPECT_EQ(named[e.name].size_low, e.size);
    }
}

// Reads the same folder twice, first with the Win32 calls and then through the layer, and compares
// the two sequences. No order is written down as expected, because it depends on the file system;
// the layer only has to pass it on unsorted.
TEST(Win32Listing, TheOrderIsTheSystemsAndTheEndStaysTheEnd)
{
    ScratchFolder folder;
    for (const char* name : {"b.rom", "A.rom", "c.rom"}) {
        write_file(folder.at(name), name);
    }
    std::vector<std::string> system_order;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder.path + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already filled in the first entry, so it is stored before FindNextFileA
    // is called; a plain while loop would lose it.
    do {
        system_order.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    // FindNextFileA returns zero for a failure as well as for the end, and only the error code
    // tells them apart. It is read before FindClose, which may change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(search);

    auto listing = platform::open_listing(folder.path);
    ASSERT_TRUE(listing);
    std::vector<std::string> ours;
    DirEntry entry;
    while (platform::next_entry(*listing, entry) == ListStatus::ENTRY) {
        ours.push_back(entry.name);
    }
    EXPECT_EQ(ours, system_order);
    // The loop above has already used up the first answer that was not ENTRY. Both further calls
    // must still say END and must not start over or turn into an error.
    EXPECT_EQ(platform::next_entry(*listing, entry), ListStatus::END);
    EXPECT_EQ(platform::next_entry(*listing, entry), ListStatus::END);
}

// The rename falls between open_listing and the first next_entry, and the listing must still give
// the old name, once. A loop that renames what it lists would otherwise meet its own results under
// their new names.
TEST(Win32Listing, AFileRenamedDuringTheListingIsNotMetAgain)
{
    ScratchFolder folder;
    write_file(folder.at("a.rom"), "a");
    auto listing = platform::open_listing(folder.path);
    ASSERT_TRUE(listing);
    ASSERT_TRUE(MoveFileA(folder.at("a.rom").c_str(), folder.at("z.rom").c_str()));
    std::vector<std::string> names;
    DirEntry entry;
    while (platform::next_entry(*listing, entry) == ListStatus::ENTRY) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "z.rom"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "a.rom"), 1);
}

TEST(Win32Listing, AMissingDirectoryOrAFileCannotBeListed)
{
    ScratchFolder folder;
    write_file(folder.at("file.rom"), "x");
    // Both fail when the listing is opened, so a caller can tell them from a directory that is
    // merely empty.
    EXPECT_FALSE(platform::open_listing(folder.at("missing")));
    EXPECT_FALSE(platform::open_listing(folder.at("file.rom")));
}

// The current directory belongs to the whole process. All three listings are taken first, then the
// saved directory is set again, and only then are the results compared. Windows does not remove a
// directory that is a process's current one, so the scratch folder must be left before it is
// cleaned up.
TEST(Win32Listing, TheCurrentDirectoryIsListedByTheDotPattern)
{
    ScratchFolder folder;
    write_file(folder.at("here.rom"), "x");
    std::string saved;
    ASSERT_TRUE(platform::get_current_directory(saved));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    auto dot = by_name(list_all("."));
    // An empty path means the current directory too and must not fail.
    auto empty = by_name(list_all(""));
    // A walk's listing: described as it is listed, as every Win32 listing is.
    auto walk = by_name(walk_list_all("."));
    ASSERT_TRUE(platform::set_current_directory(saved));
    EXPECT_TRUE(dot.count("here.rom"));
    EXPECT_TRUE(empty.count("here.rom"));
    ASSERT_EQ(walk.size(), dot.size());
    EXPECT_EQ(walk["here.rom"].size_low, 1u);
}

TEST(Win32Listing, AReparsePointDirectoryIsHiddenAndNeverEntered)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.at("real").c_str(), nullptr));
    // Making symbolic links takes a privilege or a system setting on Windows. A failure here says
    // nothing about the layer, so the test is skipped and not failed.
    if (!CreateSymbolicLinkA(folder.at("link").c_str(), folder.at("real").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "this system makes no directory symbolic links (error " << GetLastError() << ")";
    }
    // For a symbolic link this call gives the attributes of the link itself, not those of the
    // directory it points to, so the reparse bit can be seen.
    DWORD attributes = GetFileAttributesA(folder.at("link").c_str());
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "the link is not shown as a reparse point here";
    }
    // wine leaves a symbolic link out of listings altogether, which keeps a walk out of it
    // as well; Windows lists it, and then it must be a hidden directory.
    auto named = by_name(list_all(folder.path));
    if (named.count("link")) {
        EXPECT_TRUE(named["link"].is_directory);
        EXPECT_TRUE(named["link"].is_hidden);
    }
    // The plain directory beside the link stays visible, which shows that the reparse bit hides an
    // entry and not its being a directory.
    EXPECT_FALSE(named["real"].is_hidden);
    DirEntry looked_up;  // wine cannot look the link up either
    if (platform::stat_entry(folder.at("link"), looked_up)) {
        EXPECT_TRUE(looked_up.is_hidden);
    }
}

TEST(Win32Listing, StatEntryNamesTheLastLevel)
{
    ScratchFolder folder;
    write_file(folder.at("game.rom"), "12345");
    ASSERT_TRUE(CreateDirectoryA(folder.at("sub").c_str(), nullptr));
    DirEntry entry;
    ASSERT_TRUE(platform::stat_entry(folder.at("game.rom"), entry));
    EXPECT_EQ(entry.name, "game.rom");
    EXPECT_EQ(entry.size_low, 5u);
    EXPECT_FALSE(entry.is_directory);
    ASSERT_TRUE(platform::stat_entry(folder.at("sub") + "\\", entry));
    EXPECT_EQ(entry.name, "sub");
    EXPECT_TRUE(entry.is_directory);
    EXPECT_FALSE(platform::stat_entry(folder.at("missing"), entry));
}

}  // namespace
