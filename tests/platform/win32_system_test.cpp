// The rest of the Win32 layer: the current directory, the program's own path, directory
// creation, the fixed places, and FileStream's Windows forms (CR LF in text written,
// bytes untouched in binary, only files on a disk opened).
#include "folder_fixture.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/gz_stream.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using platform::FileStream;
using platform_test::read_file;
using platform_test::ScratchFolder;
using platform_test::write_file;

// The whole text is compared, so the separator at the end of both directories is part of what must
// stay.
TEST(Win32System, TheFixedPlacesAreWindowsOwn)
{
    EXPECT_EQ(platform::PATH_SEPARATOR, '\\');
    EXPECT_EQ(platform::fallback_root_directory(), "C:\\");
    EXPECT_EQ(platform::offload_directory(), "h:\\temp\\");
}

TEST(Win32System, TheCurrentDirectoryGoesAndComesBack)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.at("sub").c_str(), nullptr));
    std::string saved;
    ASSERT_TRUE(platform::get_current_directory(saved));
    ASSERT_TRUE(platform::set_current_directory(folder.path));
    // A relative path, taken from the folder entered on the line before.
    ASSERT_TRUE(platform::set_current_directory(".\\sub"));
    std::string now;
    ASSERT_TRUE(platform::get_current_directory(now));
    EXPECT_FALSE(platform::set_current_directory("missing"));
    std::string after_failure;
    ASSERT_TRUE(platform::get_current_directory(after_failure));
    // Set back before the comparisons, so that the test leaves the scratch folder whatever they
    // show.
    ASSERT_TRUE(platform::set_current_directory(saved));
    EXPECT_EQ(now, folder.at("sub"));
    EXPECT_EQ(after_failure, now) << "a failed change stays where it was";
    // An empty path is refused here, whereas open_listing takes it as the current directory.
    EXPECT_FALSE(platform::set_current_directory(""));
}

TEST(Win32System, TheProgramPathIsTheExe)
{
    std::string path;
    ASSERT_TRUE(platform::get_program_path(path));
    // Guards the two lines below: substr would throw if the path were shorter than the four
    // characters of ".exe".
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    EXPECT_EQ(path[1], ':') << "a drive-letter path: " << path;
}

TEST(Win32System, CreatingADirectoryCountsAnExistingOneAsSuccess)
{
    ScratchFolder folder;
    EXPECT_TRUE(platform::create_directory(folder.at("MSX1Ren")));
    EXPECT_TRUE(platform::create_directory(folder.at("MSX1Ren")));
    write_file(folder.at("file"), "x");
    EXPECT_FALSE(platform::create_directory(folder.at("file"))) << "a file of that name is a failure";
    // Only the last level is created. With "missing" absent the call fails and does not make both.
    EXPECT_FALSE(platform::create_directory(folder.at("missing\\level")));
    EXPECT_FALSE(platform::create_directory(""));
}

// Each stream has its own block, so it is closed and its text is on disk before the file is opened
// again. Appending has to turn LF into CR LF just as writing does.
TEST(Win32System, TextIsWrittenWithCrLfAndBinaryUntouched)
{
    ScratchFolder folder;
    {
        FileStream text;
        ASSERT_TRUE(text.open(folder.at("list.txt"), "w"));
        ASSERT_TRUE(text.write_text("one\ntwo\n"));
    }
    {
        FileStream log;
        ASSERT_TRUE(log.open(folder.at("list.txt"), "a"));
        ASSERT_TRUE(log.print("%s\n", "three"));
    }
    EXPECT_EQ(read_file(folder.at("list.txt")), "one\r\ntwo\r\nthree\r\n");
    // Seven bytes that text handling would change: a lone LF, a CR LF pair, and 0x1A, which the C
    // runtime takes as the end of a text file. The literal is split because "\x1ac" would be read
    // as one longer hex number.
    const std::string bytes("a\nb\r\n\x1a" "c", 7);
    {
        FileStream binary;
        ASSERT_TRUE(binary.open(folder.at("data.db"), "wb"));
        ASSERT_TRUE(binary.write(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(read_file(folder.at("data.db")), bytes);
    FileStream reader;
    ASSERT_TRUE(reader.open(folder.at("data.db"), "r"));
    std::string read(16, '\0');
    // The buffer is larger than the file, and the count that read returns cuts it to what was
    // really read.
    read.resize(reader.read(read.data(), read.size()));
    EXPECT_EQ(read, bytes) << "text is read as bytes: read_line alone takes CR LF apart";
}

TEST(Win32System, AnExclusiveCreationRefusesAnExistingFile)
{
    ScratchFolder folder;
    write_file(folder.at("joined.smd"), "kept");
    FileStream stream;
    // The x in the mode asks for a new file only. The contents are read back because a plain "wb"
    // would have emptied the file on opening.
    EXPECT_FALSE(stream.open(folder.at("joined.smd"), "wbx"));
    EXPECT_EQ(read_file(folder.at("joined.smd")), "kept");
    EXPECT_TRUE(stream.open(folder.at("new.smd"), "wbx"));
}

// A directory is refused in every mode. NUL is refused for reading but accepted for writing. The
// same stream is used throughout, so a failed open must leave it fit for the next one.
TEST(Win32System, OnlyFilesOnADiskAreOpened)
{
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.at("dir.rom").c_str(), nullptr));
    FileStream stream;
    for (const char* mode : {"rb", "r", "r+", "w", "a", "wbx"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(stream.open(folder.at("dir.rom"), mode)) << "a directory";
    }
    EXPECT_FALSE(stream.open("NUL", "rb")) << "a device does not read as a file";
    EXPECT_FALSE(platform::GzStream().open("NUL"));
    EXPECT_FALSE(stream.open(folder.at("missing.rom"), "rb"));
    write_file(folder.at("a.rom"), "x");
    EXPECT_TRUE(stream.open(folder.at("a.rom"), "rb"));
    EXPECT_EQ(stream.size(), 1);
    // A device that only takes what is written is still a place to write to (a dry run
    // writes there).
    EXPECT_TRUE(stream.open("NUL", "w"));
    EXPECT_TRUE(stream.write_text("gone"));
}

TEST(Win32System, SeekAndTellReachBeyondFourGigabytesInPrinciple)
{
    ScratchFolder folder;
    write_file(folder.at("a.bin"), "0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.open(folder.at("a.bin"), "rb"));
    // Three back from the end of ten bytes is offset 7, where the digit is also 7, so tell and
    // read confirm each other.
    ASSERT_TRUE(stream.seek(-3, SEEK_END));
    EXPECT_EQ(stream.tell(), 7);
    char c = 0;
    EXPECT_EQ(stream.read(&c, 1), 1u);
    EXPECT_EQ(c, '7');
}

}  // namespace
