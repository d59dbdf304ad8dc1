// FileStream: line reading with Windows and Unix line ends and its length limit, the
// failures a writer must not miss, and the names that must not open as files.
#include "folder_fixture.h"
#include "platform/file_stream.h"
#include "platform/gz_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::FileStream;
using platform_test::ScratchFolder;
using platform_test::write_file;

struct LineCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string contents;
    // Counts characters handed on, not bytes in the file: with a limit of 4, the five bytes
    // "abc\r\n" come back as the one piece "abc\n".
    size_t max_chars;
    std::vector<std::string> pieces;
};

// A CR is dropped only when an LF follows directly. In "a\r\r\n" the first CR is followed by
// another CR and stays, the second merges with the LF, which leaves "a\r\n". In "ab\rc" with a
// limit of 3 the CR takes the third place and "c" starts the next piece. A line end that no longer
// fits, as in "abc\r\n" with a limit of 3, becomes a piece of its own.
const LineCase LINE_CASES[] = {
    {"unix_line", "abc\n", 10, {"abc\n"}},
    {"windows_line", "abc\r\n", 10, {"abc\n"}},
    {"mixed_ends", "one\r\ntwo\nthree\r\n", 10, {"one\n", "two\n", "three\n"}},
    {"last_line_unended", "abc\r\ndef", 10, {"abc\n", "def"}},
    {"empty_lines", "\r\n\n\r\n", 10, {"\n", "\n", "\n"}},
    {"lone_cr_is_a_character", "a\rb\n", 10, {"a\rb\n"}},
    {"cr_at_end_of_file", "a\r", 10, {"a\r"}},
    {"cr_before_cr_lf", "a\r\r\n", 10, {"a\r\n"}},
    {"long_line_in_pieces", "abcdefg\n", 3, {"abc", "def", "g\n"}},
    {"line_end_that_just_fits", "abc\n", 4, {"abc\n"}},
    {"windows_end_that_just_fits", "abc\r\n", 4, {"abc\n"}},
    {"windows_end_after_a_full_piece", "abc\r\n", 3, {"abc", "\n"}},
    {"cr_filling_the_piece", "ab\rc", 3, {"ab\r", "c"}},
    {"one_char_pieces", "xy\r\n", 1, {"x", "y", "\n"}},
    {"zero_bytes_kept", std::string("a\0b\n", 4), 10, {std::string("a\0b\n", 4)}},
    {"empty_file", "", 10, {}},
};

class ReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLine, SplitsAsExpected)
{
    const LineCase& c = GetParam();
    ScratchFolder folder;
    write_file(folder.at("lines.txt"), c.contents);
    // Both modes must give the same pieces: joining CR LF is the work of read_line and must not
    // depend on the mode.
    for (const char* mode : {"r", "rb"}) {
        SCOPED_TRACE(mode);
        FileStream stream;
        ASSERT_TRUE(stream.open(folder.at("lines.txt"), mode));
        std::vector<std::string> pieces;
        std::string line;
        while (stream.read_line(line, c.max_chars)) {
            pieces.push_back(line);
            // Each piece uses up at least one byte of the file, so more pieces than bytes means
            // that the loop would run forever. For the empty file even one piece is too many.
            ASSERT_LE(pieces.size(), c.contents.size()) << "read_line does not advance";
        }
        EXPECT_EQ(pieces, c.pieces);
        // The failing call must clear the line, so that a caller cannot take the last piece for a
        // new one.
        EXPECT_TRUE(line.empty());
        EXPECT_TRUE(stream.at_end());
        EXPECT_FALSE(stream.read_line(line, c.max_chars));  // stays at the end
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLine, ::testing::ValuesIn(LINE_CASES),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(FileStream, WritesReadsSeeksAndTells)
{
    ScratchFolder folder;
    const std::string path = folder.at("data.bin");
    {
        FileStream out;
        ASSERT_TRUE(out.open(path, "wb"));
        EXPECT_TRUE(out.write_text("0123456789"));
        EXPECT_TRUE(out.print("%s=%08lx\n", "crc", 0x1a2b3cUL));
        // Writing nothing succeeds even with a null pointer and adds nothing to the position
        // checked below.
        EXPECT_TRUE(out.write(nullptr, 0));
        EXPECT_TRUE(out.sync());
        // 10 digits, then "crc=" with 4, the number padded to 8 hex digits and the line end: 10 +
        // 4 + 8 + 1 = 23.
        EXPECT_EQ(out.tell(), 23);
        EXPECT_TRUE(out.close());
        EXPECT_FALSE(out.is_open());
        EXPECT_TRUE(out.close());  // closing twice is harmless
    }
    EXPECT_EQ(platform_test::read_file(path), "0123456789crc=001a2b3c\n");

    FileStream in;
    ASSERT_TRUE(in.open(path, "rb"));
    // 9 back from the end at 23 is offset 14, just behind "crc=".
    ASSERT_TRUE(in.seek(-9, SEEK_END));
    char buffer[32] = {};
    // Asks for 32 bytes where 9 are left; the short read is what sets the end indicator. The
    // zeroed buffer ends the text for the comparison that follows.
    EXPECT_EQ(in.read(buffer, sizeof buffer), 9u);
    EXPECT_EQ(std::string(buffer), "001a2b3c\n");
    EXPECT_TRUE(in.at_end());
    ASSERT_TRUE(in.seek(4, SEEK_SET));
    EXPECT_FALSE(in.at_end());  // a seek clears the end indicator
    EXPECT_EQ(in.read(buffer, 2), 2u);
    EXPECT_EQ(in.tell(), 6);

    // Appending keeps what is there.
    FileStream more;
    ASSERT_TRUE(more.open(path, "a"));
    EXPECT_TRUE(more.write_text("tail\n"));
    EXPECT_TRUE(more.close());
    EXPECT_EQ(platform_test::read_file(path), "0123456789crc=001a2b3c\ntail\n");
}

TEST(FileStream, ClosedOrUnopenedStreamsRefuseEverything)
{
    ScratchFolder folder;
    FileStream stream;
    // The folder "missing" does not exist, so even a writing mode cannot create the file.
    // Everything below then runs on a stream whose opens have failed.
    EXPECT_FALSE(stream.open(folder.at("missing/file.txt"), "w"));
    EXPECT_FALSE(stream.open(folder.at("missing.txt"), "r"));
    EXPECT_FALSE(stream.is_open());
    char byte = 0;
    // Filled beforehand to show that read_line clears the text even when there is no file to read
    // from.
    std::string line = "stale";
    EXPECT_EQ(stream.read(&byte, 1), 0u);
    EXPECT_FALSE(stream.write(&byte, 1));
    EXPECT_FALSE(stream.print("%d", 1));
    EXPECT_FALSE(stream.read_line(line, 10));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(stream.seek(0, SEEK_SET));
    // An offset of 0 would be a valid answer, so a closed stream tells -1. It also counts as being
    // at its end, which lets a loop that reads until the end finish.
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_TRUE(stream.at_end());
    EXPECT_FALSE(stream.flush());
    EXPECT_FALSE(stream.sync());
}

// Buffered data that cannot reach the disk must show up at the latest when closing.
TEST(FileStream, WriteFailureShowsAtClose)
{
    FileStream full;
    ASSERT_TRUE(full.open("/dev/full", "wb"));
    // /dev/full opens normally and refuses data with "no space left". This short text stays in the
    // buffer, so the write succeeds and the error appears only when close flushes. The stream must
    // count as closed even then.
    EXPECT_TRUE(full.write_text("buffered, not yet written"));
    EXPECT_FALSE(full.close());
    EXPECT_FALSE(full.is_open());
}

// What a name is, for the opening tests: made in a scratch folder under "it".
enum class Made { DIRECTORY, PIPE, PIPE_BEHIND_A_LINK, DANGLING_LINK };

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// function; the calling test goes on.
void make(Made kind, const ScratchFolder& folder)
{
    std::string it = folder.at("it");
    switch (kind) {
    case Made::DIRECTORY:
        ASSERT_EQ(mkdir(it.c_str(), 0755), 0);
        break;
    case Made::PIPE:
        ASSERT_EQ(mkfifo(it.c_str(), 0644), 0);
        break;
    case Made::PIPE_BEHIND_A_LINK:
        ASSERT_EQ(mkfifo(folder.at("pipe").c_str(), 0644), 0);
        // The link's target is relative and resolves from the link's own folder, so it leads to
        // the pipe made one line above.
        ASSERT_EQ(symlink("pipe", it.c_str()), 0);
        break;
    case Made::DANGLING_LINK:
        ASSERT_EQ(symlink("gone", it.c_str()), 0);
        break;
    }
}

// Runs `open` apart, so that an open that blocks fails the test instead of hanging it
// (the blocked thread is then left behind; the test program ends regardless).
bool opens_in_time(std::function<bool()> open)
{
    // Shared between this function and the thread: after a timeout this function returns while the
    // thread may still set the value later, and a local promise would be gone by then. For the
    // same reason the thread keeps its own copy of `open`, and the callers' lambdas capture by
    // value.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    std::thread([done, open] { done->set_value(open()); }).detach();
    // A future taken from a promise does not wait when it is destroyed, as one from std::async
    // would, so giving up after 10 seconds really returns.
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the open blocked";
        return false;
    }
    return result.get();
}

// A plain open of a pipe for reading waits until a writer appears, and there is none here. The
// refusal must therefore come without waiting, and the pipe must also be recognised behind a link.
TEST(FileStream, ReadingOpensOnlyRegularFilesAndNeverWaits)
{
    for (Made kind : {Made::DIRECTORY, Made::PIPE, Made::PIPE_BEHIND_A_LINK, Made::DANGLING_LINK}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ScratchFolder folder;
        make(kind, folder);
        std::string it = folder.at("it");
        for (const char* mode : {"r", "rb", "r+"}) {
            SCOPED_TRACE(mode);
            EXPECT_FALSE(opens_in_time([it, mode] { return FileStream().open(it, mode); }));
        }
        // The gzip stream has to keep the same rule as FileStream.
        EXPECT_FALSE(opens_in_time([it] { return platform::GzStream().open(it); }));
    }
}

// A plain open of a pipe for writing waits for a reader. The modes cover truncating, appending and
// exclusive creation; the last is refused here in any case, since the name exists.
TEST(FileStream, WritingNeverWaitsForAPipeAndNeverTakesADirectory)
{
    for (Made kind : {Made::DIRECTORY, Made::PIPE, Made::PIPE_BEHIND_A_LINK}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ScratchFolder folder;
        make(kind, folder);
        std::string it = folder.at("it");
        for (const char* mode : {"w", "wb", "a", "wbx"}) {
            SCOPED_TRACE(mode);
            EXPECT_FALSE(opens_in_time([it, mode] { return FileStream().open(it, mode); }));
        }
    }
    // A device that only takes what is written is still a place to write to.
    FileStream discard;
    // The rule for writing is thus wider than the one for reading: a character device passes,
    // although it is not a regular file.
    EXPECT_TRUE(discard.open("/dev/null", "w"));
}

TEST(FileStream, ALinkToARegularFileOpensAndTellsTheFilesSize)
{
    ScratchFolder folder;
    write_file(folder.at("data.bin"), "0123456789");
    ASSERT_EQ(symlink("data.bin", folder.at("link").c_str()), 0);
    FileStream stream;
    ASSERT_TRUE(stream.open(folder.at("link"), "rb"));
    // The size is that of the file behind the link, 10 bytes, and not the 8 characters of the
    // link's own text "data.bin".
    EXPECT_EQ(stream.size(), 10);
    char buffer[4] = {};
    EXPECT_EQ(stream.read(buffer, 4), 4u);  // reads block as usual once open
    // The length is given because the four bytes fill the buffer and leave no room for a
    // terminating zero.
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // An unopened stream answers -1, since 0 is the size of an empty file.
    EXPECT_EQ(FileStream().size(), -1);

    // An exclusive creation refuses an existing name and makes a new one.
    EXPECT_FALSE(FileStream().open(folder.at("data.bin"), "wbx"));
    FileStream fresh;
    ASSERT_TRUE(fresh.open(folder.at("new.bin"), "wbx"));
    EXPECT_TRUE(fresh.write_text("x"));
    EXPECT_TRUE(fresh.close());
    EXPECT_EQ(platform_test::read_file(folder.at("new.bin")), "x");
}

TEST(FileStream, MovingHandsTheStreamOver)
{
    ScratchFolder folder;
    write_file(folder.at("a.txt"), "first\n");
    write_file(folder.at("b.txt"), "second\n");
    FileStream a;
    ASSERT_TRUE(a.open(folder.at("a.txt"), "r"));
    FileStream moved(std::move(a));
    // The source must be left closed; the open file now belongs to `moved` alone, which goes on
    // reading it.
    EXPECT_FALSE(a.is_open());
    std::string line;
    ASSERT_TRUE(moved.read_line(line, 80));
    EXPECT_EQ(line, "first\n");

    FileStream b;
    ASSERT_TRUE(b.open(folder.at("b.txt"), "r"));
    moved = std::move(b);  // closes "a.txt", takes "b.txt"
    EXPECT_FALSE(b.is_open());
    // Must give the line of "b.txt": nothing of the stream held before may remain after the
    // assignment.
    ASSERT_TRUE(moved.read_line(line, 80));
    EXPECT_EQ(line, "second\n");
}

}  // namespace
