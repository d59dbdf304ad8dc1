// The text work on paths that every platform's layer shares. Paths are written with '/'
// and shown to the code with the platform's separator.
#include "platform/path_pieces.h"

#include <gtest/gtest.h>

#include "support/platform_forms.h"

namespace {

using testing_support::native_path;

// One path and the three answers expected for it, all written with '/' and converted by
// native_path in the loop. The name and the last level differ only when the path ends in a
// separator.
struct PieceCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* last_level;
};

// The folder part keeps its separators as written, so "games//" gives "games//" and an empty name,
// while its last level drops them and is "games". A path of separators alone has the last level
// "/".
const PieceCase PIECE_CASES[] = {
    {"a.rom", "", "a.rom", "a.rom"},
    {"sub/a.rom", "sub/", "a.rom", "a.rom"},
    {"./sub/a.rom", "./sub/", "a.rom", "a.rom"},
    {"games/", "games/", "", "games"},
    {"games//", "games//", "", "games"},
    {"/", "/", "", "/"},
    {"//", "//", "", "/"},
    {"", "", "", ""},
};

TEST(PathPieces, FolderNameAndLastLevel)
{
    for (const PieceCase& c : PIECE_CASES) {
        SCOPED_TRACE(c.path);
        std::string path = native_path(c.path);
        EXPECT_EQ(platform::folder_of(path), native_path(c.folder));
        EXPECT_EQ(platform::name_of(path), native_path(c.name));
        EXPECT_EQ(platform::last_level(path), native_path(c.last_level));
    }
}

TEST(PathPieces, JoinPutsOneSeparatorBetween)
{
    EXPECT_EQ(platform::join_path(".", "sub"), native_path("./sub"));
    EXPECT_EQ(platform::join_path("MSX1Ren", "a.rom"), native_path("MSX1Ren/a.rom"));
}

TEST(PathPieces, LongPathsAreCutAtSeparatorsIntoPiecesThatFit)
{
    std::string path = native_path("/aaaa/bbbb/cccc/dddd");
    // The limit is exclusive: with 12, a piece holds at most 11 characters. "/aaaa/bbbb" has 10
    // and fits, but adding "/cccc" would make 15, so the path must be cut.
    auto pieces = platform::pieces_within(path, 12);
    ASSERT_FALSE(pieces.empty());
    std::string joined;
    for (const auto& piece : pieces) {
        EXPECT_LE(piece.size(), 11u) << piece;
        if (&piece != &pieces.front()) {
            EXPECT_NE(piece[0], platform::PATH_SEPARATOR) << "later pieces are relative";
            // The test accepts a cut that leaves the separator on the earlier piece or drops it,
            // so one is added only where it is missing.
            if (joined.back() != platform::PATH_SEPARATOR) {
                joined += platform::PATH_SEPARATOR;
            }
        }
        joined += piece;
    }
    EXPECT_EQ(joined, path);
    EXPECT_EQ(platform::pieces_within(native_path("/aa//bb"), 100), std::vector<std::string>{native_path("/aa//bb")});
    EXPECT_TRUE(platform::pieces_within(native_path("/a/bbbbbbbbbbbbbbbb"), 12).empty()) << "one level too long";
}

// The keys of a dry run's plan: absolute paths in one form, whatever way they were written.
struct AbsoluteCase {
    const char* path;
    const char* normalized;
    const char* parent;
    const char* last_level;
};

// In "/a/../../b" the first ".." removes "a" and the second finds nothing above the root, leaving
// "/b". The root is its own parent and its own last level.
const AbsoluteCase ABSOLUTE_CASES[] = {
    {"/a/b/c", "/a/b/c", "/a/b", "c"},
    {"/a/./b//c/", "/a/b/c", "/a/b", "c"},
    {"/a/b/../c", "/a/c", "/a", "c"},
    {"/a/../../b", "/b", "/", "b"},
    {"/a", "/a", "/", "a"},
    {"/", "/", "/", "/"},
};

TEST(PathPieces, AbsolutePathsHaveOneFormWithParentAndLastLevel)
{
    for (const AbsoluteCase& c : ABSOLUTE_CASES) {
        SCOPED_TRACE(c.path);
        std::string path = native_path(c.path);
        ASSERT_EQ(platform::root_length(path), 1u);
        std::string normalized = platform::normalized_absolute(path);
        EXPECT_EQ(normalized, native_path(c.normalized));
        EXPECT_EQ(platform::parent_of(normalized), native_path(c.parent));
        EXPECT_EQ(platform::last_level_of(normalized), native_path(c.last_level));
        // The root is left out because it is no child of its parent. For "/b" the parent already
        // ends in a separator, and child_path must not add a second.
        if (normalized != native_path("/")) {
            EXPECT_EQ(platform::child_path(platform::parent_of(normalized), platform::last_level_of(normalized)),
                      normalized);
        }
    }
    EXPECT_EQ(platform::root_length("a/b"), 0u) << "a relative path has no root";
}

}  // namespace
