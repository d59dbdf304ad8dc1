// Extensions of names.
#include <gtest/gtest.h>

#include "rename/extensions.h"

namespace {

// Pairs a name with the results both functions must give; the extension includes its dot.
struct ExtensionCase {
    const char* name;
    const char* extension;
    const char* stripped;
};

TEST(Extension, IsTheTextFromTheLastDotAfterTheFirstCharacter)
{
    // A lone "." means no extension, for "noext" and "trail." alike. The dot at index 0 never
    // splits: ".hidden" stays whole, "..x" splits at index 1.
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
