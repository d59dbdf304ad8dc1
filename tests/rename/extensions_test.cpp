// Extension lists and extensions of names.
#include <gtest/gtest.h>

#include "rename/extensions.h"

namespace {

struct ListCase {
    const char* list;
    const char* name;
    bool matches;
};

TEST(ExtensionList, MatchesTheEndingOfTheNameInAnyCase)
{
    // The dot is part of the ending, so .gz does not match a.tgz, and a name shorter than the
    // ending cannot match. A dot with nothing after it, as in ".rom." or ".rom..mx1", is an empty
    // ending that fits every name. A list without a leading dot matches nothing.
    const ListCase cases[] = {
        {".rom.mx1", "GAME.ROM", true},   {".rom.mx1", "x.Mx1", true},   {".rom.mx1", "x.rom.bak", false},
        {".rom.mx1", "om", false},        {".rom.mx1", ".rom", true},    {".rom.", "anything", true},
        {".rom..mx1", "noext", true},     {".zip", "a.ZIP", true},       {".gz", "a.tgz", false},
        {".1.078", "x.1", true},          {".1.078", "SFGAMEA.078", true}, {".1.078", "x.11", false},
        {"", "x.rom", false},             {"rom", "x.rom", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match_extension_list(c.list, c.name), c.matches) << c.list << " / " << c.name;
    }
}

struct ExtensionCase {
    const char* name;
    const char* extension;
    const char* stripped;
};

TEST(Extension, IsTheTextFromTheLastDotAfterTheFirstCharacter)
{
    // A dot in first place does not count, so .hidden has no extension, while ..x splits at its
    // second dot. No extension is given as "." and not as empty text, the same answer as for a
    // name that ends in a dot.
    const ExtensionCase cases[] = {
        {"Game (1986).rom", ".rom", "Game (1986)"}, {"a.b.c", ".c", "a.b"}, {"noext", ".", "noext"},
        {".hidden", ".", ".hidden"},                {"trail.", ".", "trail"}, {"x", ".", "x"},
        {"..x", ".x", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_extension(c.name), c.extension) << c.name;
        EXPECT_EQ(strip_extension(c.name), c.stripped) << c.name;
    }
}

}  // namespace
