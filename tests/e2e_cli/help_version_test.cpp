// --help, -h and --version end to end: what they print, where, and that they never wait
// or examine the rest of the line.
#include <gtest/gtest.h>

#include "e2e/expected_texts.h"
#include "support/sandbox.h"

#ifdef _WIN32
#include <vector>
#include <windows.h>
#endif

namespace {

using testing_support::Sandbox;

// The usage screen as --help shows it: the same text, without the wait for ENTER, with
// the "--" options where the "Hit ENTER" line stood.
std::string expected_help()
{
    std::string body = expected::USAGE_BODY;
    const std::string wait = "Hit ENTER to continue \n";
    body.replace(body.find(wait), wait.size(),
                 "\n" + expected::DASH_OPTION_LINES + "\n");
    return expected::BANNER + body;
}

TEST(HelpAndVersion, HelpPrintsTheWholeScreenOnStandardOutputWithoutWaiting)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--help"}, {"-h"}, {"list", "--help"}, {"--help", "bogus"}, {"rename", "scan", "-h"}, {"quiet", "--help"}};
    for (const auto& words : lines) {
        Sandbox box;
        SCOPED_TRACE(words.back());
        // Standard input closed: a wait for ENTER would see its end, so a run that waited
        // would still pass; an open, empty input shows the same. What tells is the text.
        auto result = box.run_stdin_closed(words);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, expected_help());
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(box.tree().empty()) << "nothing is examined or written";
        EXPECT_FALSE(box.program_file_exists("ZarnMSX1.db"));
    }
}

TEST(HelpAndVersion, VersionPrintsTheBuildsVersionAndTheLicence)
{
    for (const auto& words : std::vector<std::vector<std::string>>{{"--version"}, {"--version", "bogus"}, {"list", "--version"}}) {
        Sandbox box;
        SCOPED_TRACE(words.front());
        auto result = box.run(words);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, std::string("ZarnMSX1 ") + ZARN_VERSION + "\n"
                              "Copyright (C) 2026 the ZarnMSX1 developers.\n"
                              "License MIT: <https://opensource.org/license/mit>.\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n");
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(box.tree().empty());
    }
}

// The exe's version resource, as Explorer shows it in the file's properties: the same
// name and version as --version, and the description of the project.
TEST(HelpAndVersion, TheWindowsProgramCarriesItsVersionResource)
{
#ifdef _WIN32
    Sandbox box;
    const std::string exe = box.program_path().string();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << exe;
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, data.data()));
    auto text = [&](const std::string& name) {
        char* value = nullptr;
        UINT length = 0;
        std::string key = "\\StringFileInfo\\040904B0\\" + name;
        if (!VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0) {
            return std::string("(none)");
        }
        return std::string(value, length - 1);  // the length counts the closing zero
    };
    EXPECT_EQ(text("ProductName"), "ZarnMSX1");
    EXPECT_EQ(text("ProductVersion"), ZARN_VERSION);
    EXPECT_EQ(text("FileVersion"), ZARN_VERSION);
    EXPECT_EQ(text("FileDescription"), "ZarnMSX1, manager for collections of MSX1 cartridge images");
    EXPECT_NE(text("LegalCopyright").find("MIT"), std::string::npos);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, ZARN_VERSION);
#else
    GTEST_SKIP() << "a version resource is Windows' own";
#endif
}

TEST(HelpAndVersion, OtherDashWordsAreUnknownWordsAndSoIsAWordBeforeTheOption)
{
    struct Case {
        std::vector<std::string> words;
        const char* unknown;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"}, {{"-x"}, "-x"}, {{"--HELP"}, "--HELP"}, {{"--"}, "--"}, {{"-"}, "-"},
        {{"--help=1"}, "--help=1"}, {{"-help"}, "-help"},
        // Parsing stops at the first unknown word, before it reaches --help.
        {{"bogus", "--help"}, "bogus"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        SCOPED_TRACE(c.words.front());
        auto result = box.run(c.words, "\n");
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, std::string("\n\nOption '") + c.unknown + "' is unknown\n\n" + expected::BANNER +
                                  expected::stats_line());
        EXPECT_EQ(result.err, expected::USAGE_BODY);
    }
}

}  // namespace
