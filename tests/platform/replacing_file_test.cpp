// Replacing a file in one step, and rewriting one whole or not at all, on either platform:
// the old contents stay until the new ones are complete, a failure leaves nothing behind,
// names that are taken are never touched, and a dry run changes nothing.
#include <gtest/gtest.h>

#include <functional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "folder_fixture.h"
#include "platform/dry_run.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/replacing_file.h"

namespace {

using namespace platform_test;

// The bytes a plain stream writes for `text` with `mode`: text streams end lines the
// platform's way, and the new file must read exactly as the old one would have.
std::string as_stream_writes(const ScratchFolder& folder, const std::string& text, const char* mode)
{
    // Made in the caller's folder and removed again before returning, so that the caller's
    // listings of names do not see it. The name must be free, as the stream would overwrite what
    // is there.
    std::string reference = folder.at("reference");
    platform::FileStream stream;
    EXPECT_TRUE(stream.open(reference, mode));
    EXPECT_TRUE(stream.write_text(text));
    // Closed before the file is read, since until then text may still sit in the stream's buffer.
    EXPECT_TRUE(stream.close());
    std::string bytes = read_file(reference);
    EXPECT_TRUE(platform::remove_file(reference));
    return bytes;
}

TEST(FileReplacement, PutsTheNewFileInTheOldOnesPlaceOrAFreeName)
{
    for (bool old_file : {true, false}) {
        SCOPED_TRACE(old_file ? "over an old file" : "to a free name");
        ScratchFolder folder;
        if (old_file) {
            write_file(folder.at("state"), "old");
        }
        write_file(folder.at("fresh"), "new");
        EXPECT_TRUE(platform::replace_file(folder.at("fresh"), folder.at("state")));
        EXPECT_EQ(read_file(folder.at("state")), "new");
        // One name is left in both rounds: the new file was moved, not copied, so "fresh" is gone.
        EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
    }
}

TEST(FileReplacement, AFailureLeavesBothNamesAsTheyWere)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    // With no new file to put in place, the old one must still be there: it may not be removed
    // ahead of the replacement.
    EXPECT_FALSE(platform::replace_file(folder.at("missing"), folder.at("state")));
    EXPECT_EQ(read_file(folder.at("state")), "old");

    write_file(folder.at("fresh"), "new");
    ASSERT_TRUE(platform::create_directory(folder.at("folder")));
    EXPECT_FALSE(platform::replace_file(folder.at("fresh"), folder.at("folder"))) << "a directory is never replaced";
    EXPECT_EQ(read_file(folder.at("fresh")), "new");
    EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"folder", "fresh", "state"}));
}

TEST(FileReplacement, ADryRunReplacesNothing)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    write_file(folder.at("fresh"), "new");
    // The dry run is switched on for the process, not for one object. The check before the stop is
    // an EXPECT, which does not leave the test, so the stop is reached even when it fails.
    platform::start_dry_run();
    // Answers true like a real replacement, although the two reads below find both files as they
    // were.
    EXPECT_TRUE(platform::replace_file(folder.at("fresh"), folder.at("state")));
    platform::stop_dry_run();
    EXPECT_EQ(read_file(folder.at("state")), "old");
    EXPECT_EQ(read_file(folder.at("fresh")), "new");
}

TEST(ReplacingFile, TheTargetChangesOnlyWhenTheNewContentsAreComplete)
{
    // Text mode ends lines with CR LF on Windows and binary mode does not, so both are run and the
    // expected bytes come from a plain stream, not from `text` itself.
    for (const char* mode : {"wb", "w"}) {
        SCOPED_TRACE(mode);
        ScratchFolder folder;
        std::string target = folder.at("MSX1Have.txt");
        write_file(target, "earlier state");
        std::string text = " You have 1 of 2\n\nA name\n";
        std::string expected = as_stream_writes(folder, text, mode);

        platform::ReplacingFile file;
        ASSERT_TRUE(file.open(target, mode));
        EXPECT_TRUE(file.write_text(text));
        EXPECT_EQ(read_file(target), "earlier state") << "untouched while the new file is written";
        // While it is open, the new contents stand beside the target under the target's name with
        // a tag and a number behind it. The reference file is already gone, so these two are all
        // there is.
        EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"MSX1Have.txt", "MSX1Have.txt.zarn-new-0"}));
        EXPECT_TRUE(file.commit());
        EXPECT_EQ(read_file(target), expected);
        EXPECT_EQ(names_in(folder.path), std::set<std::string>{"MSX1Have.txt"});
        // The first commit ended the work; a second one must fail and not replace the target
        // again.
        EXPECT_FALSE(file.commit()) << "nothing is open any more";
    }
}

// On POSIX also under a name so long that the tag would not fit behind it (a database
// named after a long DAT file), where the new file's name repeats less of it. Windows'
// ANSI calls hold a whole path to MAX_PATH, so no name there grows that long.
TEST(ReplacingFile, AMissingTargetIsCreated)
{
    std::vector<std::string> names = {"ZarnMSX1.db"};
#ifndef _WIN32
    // 9 + 240 + 3 makes 252 characters, within the 255 that common file systems allow for a name.
    // With the 11 of ".zarn-new-0" behind it the name would have 263 and could not be created.
    names.push_back("ZarnMSX1-" + std::string(240, 'd') + ".db");
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ScratchFolder folder;
        platform::ReplacingFile file;
        ASSERT_TRUE(file.open(folder.at(name), "wb"));
        EXPECT_TRUE(file.write_text("ZARN"));
        EXPECT_TRUE(file.commit());
        EXPECT_EQ(read_file(folder.at(name)), "ZARN");
        // The full name must come out of the commit, even though the file was written under a
        // shortened one in the long case.
        EXPECT_EQ(names_in(folder.path), std::set<std::string>{name});
    }
}

// Whichever way the new contents are given up, the old ones stay and nothing is left.
TEST(ReplacingFile, AnUncommittedFileLeavesTheTargetAsItWas)
{
    const std::vector<std::pair<const char*, std::function<void(platform::ReplacingFile&)>>> endings = {
        {"abandoned", [](platform::ReplacingFile& file) { file.abandon(); }},
        {"dropped", [](platform::ReplacingFile& file) { file = platform::ReplacingFile(); }},
    };
    for (const auto& [what, ending] : endings) {
        SCOPED_TRACE(what);
        ScratchFolder folder;
        write_file(folder.at("state"), "old");
        platform::ReplacingFile file;
        ASSERT_TRUE(file.open(folder.at("state"), "wb"));
        EXPECT_TRUE(file.write_text("half of the new"));
        // Runs with text written but not committed, the point at which a new file exists beside
        // the target and has to be removed.
        ending(file);
        EXPECT_EQ(read_file(folder.at("state")), "old");
        EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
    }
}

TEST(ReplacingFile, TakenNamesBesideTheTargetAreNeverTouched)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    write_file(folder.at("state.zarn-new-0"), "a user's file");
    // The second candidate name is taken by a directory, so the search for a free name has to pass
    // over any kind of entry, not just files.
    ASSERT_TRUE(platform::create_directory(folder.at("state.zarn-new-1")));
    platform::ReplacingFile file;
    ASSERT_TRUE(file.open(folder.at("state"), "wb"));
    EXPECT_TRUE(file.write_text("new"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read_file(folder.at("state")), "new");
    EXPECT_EQ(read_file(folder.at("state.zarn-new-0")), "a user's file");
    // Both taken names are still there and no further one is, so the commit removed its own new
    // file's name and nobody else's.
    EXPECT_EQ(names_in(folder.path), (std::set<std::string>{"state", "state.zarn-new-0", "state.zarn-new-1"}));
}

TEST(ReplacingFile, AReplacementThatFailsRemovesTheNewFile)
{
    ScratchFolder folder;
    platform::ReplacingFile file;
    ASSERT_TRUE(file.open(folder.at("state"), "wb"));
    EXPECT_TRUE(file.write_text("new"));
    // Made only after the open, because a directory already at the target would be refused there
    // and the commit would never be tried.
    ASSERT_TRUE(platform::create_directory(folder.at("state")));  // in the way at the last moment
    EXPECT_FALSE(file.commit());
    // The one name left is the directory just made; the new file beside it went with the failed
    // commit.
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}

TEST(ReplacingFile, WhatAStreamCouldNotWriteDoesNotOpen)
{
    ScratchFolder folder;
    ASSERT_TRUE(platform::create_directory(folder.at("state")));
    platform::ReplacingFile file;
    EXPECT_FALSE(file.open(folder.at("state"), "wb")) << "a directory";
    // The folder on the way to the target is missing and must not be created: the last listing
    // still shows only "state".
    EXPECT_FALSE(file.open(folder.at("missing") + platform::PATH_SEPARATOR + "state", "wb")) << "no folder";
    EXPECT_FALSE(file.is_open());
    // Committing an object that never opened anything is allowed and answers false.
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}

TEST(ReplacingFile, ADryRunMakesAndReplacesNothing)
{
    ScratchFolder folder;
    write_file(folder.at("state"), "old");
    platform::start_dry_run();
    platform::ReplacingFile file;
    // Open, write and commit all answer as in a real run, so a caller needs no path of its own for
    // dry runs.
    EXPECT_TRUE(file.open(folder.at("state"), "wb"));
    EXPECT_TRUE(file.write_text("new"));
    // Looked at between write and commit, the moment when a real run would show a second name
    // here.
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
    EXPECT_TRUE(file.commit());
    // Ended before the last checks, which read the folder as it really is. No ASSERT stands
    // between start and stop, as one that failed would leave the dry run on for later tests.
    platform::stop_dry_run();
    EXPECT_EQ(read_file(folder.at("state")), "old");
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}

#ifdef _WIN32
TEST(ReplacingFile, WindowsAttributesAreKeptAndAReadOnlyFileIsRefused)
{
    ScratchFolder folder;
    std::string target = folder.at("state");
    write_file(target, "old");
    // A replacement puts another file under the name, and that file starts with attributes of its
    // own. Hidden survives only if it is carried over from the old one.
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    platform::ReplacingFile file;
    ASSERT_TRUE(file.open(target, "wb"));
    EXPECT_TRUE(file.write_text("new"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read_file(target), "new");
    EXPECT_NE(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "still hidden";

    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    // The same object is opened again after its commit. The refusal has to come at the open,
    // before any new file is made.
    EXPECT_FALSE(file.open(target, "wb")) << "a plain stream may not write it either";
    // Windows does not delete a file while it is read-only, so the attribute is taken off again
    // before the test ends.
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(folder.path), std::set<std::string>{"state"});
}
#endif

}  // namespace
