// The extension filter that chooses images.
#include <gtest/gtest.h>

#include "scan/extension_filter.h"

namespace {

struct ListCase {
    const char* list;
    const char* name;
    bool matches;
};

TEST(ExtensionList, MatchesTheEndingOfTheNameInAnyCase)
{
    // An empty item in a list, as in ".rom." or ".rom..mx1", takes any name, but an empty list
    // takes none. The dot belongs to the match: ".gz" does not take "a.tgz", and "rom" without its
    // dot does not take "x.rom".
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

}  // namespace
