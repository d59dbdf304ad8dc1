// Archives from the test compressor, checked first by an independent extractor (Debian's
// unar) and then by our reader: the compressor is only trusted where unar agrees, and then
// its archives widen what the decoder is tested on (table changes of every kind, audio with
// one to four channels, solid chains, output beyond the window).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "archive/rar/rar_reader.h"
#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_content.h"

namespace {

using namespace rar_test;

// The shell's exit status decides: it is 0 only if unar was found and ran, while a missing program
// makes the shell itself return a nonzero status. Both output streams are dropped so the probe
// leaves nothing in the test log.
bool unar_available() { return std::system("unar -v >/dev/null 2>&1") == 0; }

// This has to be a macro, because GTEST_SKIP returns from the function it is expanded in. Inside a
// helper function it would leave only the helper, and the test body would run on.
#define REQUIRE_UNAR()                                                                  \
    if (!unar_available()) {                                                            \
        GTEST_SKIP() << "unar is not installed: the compressor cannot be cross-checked"; \
    }

// The ASSERT returns from this helper alone, so after a failed unar run check_archive still goes
// on to our own reader.
void check_with_unar(const std::string& archive, const std::vector<Member>& members)
{
    // The log gets a directory of its own, so it can't collide with an extracted member of the
    // same name.
    TempDir out;
    TempDir log;
    std::string log_file = (log.path / "unar.log").string();
    // -D keeps unar from making an enclosing folder, which the lookup of out.path / m.name below
    // relies on. The paths stand in single quotes for the shell, so they must not contain one.
    std::string command = "unar -f -D -o '" + out.path.string() + "' '" + archive + "' >'" + log_file + "' 2>&1";
    Bytes messages;
    int status = std::system(command.c_str());
    // Read before the status is asserted, so that a failure can print what unar said.
    messages = read_file(log_file);
    ASSERT_EQ(status, 0) << command << "\n" << std::string(messages.begin(), messages.end());
    for (const Member& m : members) {
        EXPECT_EQ(read_file(out.path / m.name), m.content) << "unar: " << m.name;
    }
}

// Each member is asked for by name from the archive path alone, so a later member of a solid
// archive gets no help from the calls before it. The argument 4u << 20 is 4194304, well above the
// largest member made here, 700000 bytes.
void check_with_reader(const std::string& archive, const std::vector<Member>& members)
{
    for (const Member& m : members) {
        rar::RarExtraction result;
        ASSERT_TRUE(rar::extract_rar_entry(archive, m.name, 4u << 20, result)) << m.name;
        EXPECT_EQ(result.produced, m.content.size()) << m.name;
        EXPECT_TRUE(result.data == m.content) << m.name;
    }
}

// Both checks see the same archive file. If both fail, suspect the compressor; if only the
// reader's check fails, suspect the decoder.
void check_archive(const std::string& what, const std::vector<Member>& members, bool solid,
                   const CompressOptions& options)
{
    SCOPED_TRACE(what);
    TempDir dir;
    std::string path = dir.write("made.rar", make_rar20_archive(members, solid, options));
    check_with_unar(path, members);
    check_with_reader(path, members);
}

TEST(RarWriter, LzWithTableChanges)
{
    REQUIRE_UNAR();
    struct Case {
        const char* what;
        CompressOptions options;
    };
    CompressOptions every_300;
    every_300.table_change_every = 300;
    // Copied from every_300, so this case combines sparse tables with a change every 300 tokens.
    CompressOptions sparse = every_300;
    sparse.sparse_tables = true;
    CompressOptions plain;
    plain.use_repeats = false;
    plain.use_short_matches = false;
    plain.alternate_keep_lengths = false;
    CompressOptions one_table;
    std::vector<Member> members = {
        {"text.txt", text_content(60000, 1), {}},
        {"mixed.bin", mixed_content(50000, 2), {}},
        {"runs.bin", run_content(30000, 3), {}},
        {"tiny.txt", text_content(5, 4), {}},
    };
    for (const Case& c : {Case{"tables every 300 tokens", every_300}, Case{"sparse tables", sparse},
                          Case{"no repeats or short matches", plain}, Case{"one table", one_table}}) {
        check_archive(c.what, members, false, c.options);
    }
}

TEST(RarWriter, AudioWithOneToFourChannels)
{
    REQUIRE_UNAR();
    std::vector<Member> members;
    // The size grows with the channel count, so each channel gets 6000 samples. The one segment,
    // given as audio flag, channel count and length, covers the whole member.
    for (uint32_t channels = 1; channels <= 4; ++channels) {
        Bytes samples = audio_content(6000 * channels, channels, 10 + channels);
        members.push_back({"audio" + std::to_string(channels) + ".raw", samples, {{true, channels, samples.size()}}});
    }
    // LZ, then audio with 3 and 2 channels, then LZ again, in one entry.
    Bytes head = text_content(4000, 20);
    // 3001 is 3 * 1000 + 1, so this segment stops after the first channel of a round, and the
    // switch to two channels comes at an uneven point.
    Bytes three = audio_content(3001, 3, 21);
    Bytes two = audio_content(2000, 2, 22);
    Bytes tail = text_content(3000, 23);
    Bytes all = head;
    append(all, three);
    append(all, two);
    append(all, tail);
    // The segment lengths are taken from the pieces themselves and so add up to the whole entry:
    // 4000 + 3001 + 2000 + 3000 = 12001 bytes.
    members.push_back({"switching.bin", all,
                       {{false, 1, head.size()}, {true, 3, three.size()}, {true, 2, two.size()}, {false, 1, tail.size()}}});
    CompressOptions dense;
    CompressOptions sparse;
    sparse.sparse_tables = true;
    check_archive("dense", members, false, dense);
    check_archive("sparse", members, false, sparse);
}

TEST(RarWriter, SolidChains)
{
    REQUIRE_UNAR();
    Bytes base = text_content(20000, 30);
    Bytes again = base;
    // Keeps the first 12000 bytes of base. In the solid chain they repeat the member before at a
    // distance of 20000, so they can be coded as matches across the member border.
    again.resize(12000);
    append(again, text_content(3000, 31));
    Bytes audio = audio_content(8000, 2, 32);
    Bytes last = mixed_content(9000, 33);
    // Repeats 4000 bytes of the first member. 55000 bytes of output come before this copy (20000 +
    // 15000 + 8000 + 3000 + 9000), so its source at offset 500 lies 54500 bytes back, with two
    // audio members in between.
    append(last, Bytes(base.begin() + 500, base.begin() + 4500));
    // The order matters: LZ to LZ, LZ to audio, audio to audio with the same channel count, and
    // audio back to LZ each cross a member border once.
    std::vector<Member> members = {
        {"one.txt", base, {}},
        {"two.txt", again, {}},
        {"three.raw", audio, {{true, 2, audio.size()}}},
        {"four.raw", audio_content(3000, 2, 34), {{true, 2, 3000}}},
        {"five.bin", last, {}},
    };
    struct Case {
        const char* what;
        CompressOptions options;
    };
    CompressOptions carry;
    CompressOptions restart;
    restart.tables_at_solid_start = true;
    CompressOptions sparse;
    sparse.sparse_tables = true;
    sparse.table_change_every = 500;
    for (const Case& c : {Case{"tables carried over", carry}, Case{"tables at each start", restart},
                          Case{"sparse tables", sparse}}) {
        check_archive(c.what, members, true, c.options);
    }
}

TEST(RarWriter, OutputBeyondTheWindow)
{
    REQUIRE_UNAR();
    Bytes first = mixed_content(700000, 40);
    Bytes second = mixed_content(300000, 41);
    // The copy starts at output position 1000000 and its source at 1000, a distance of 999000,
    // which still fits RAR 2.0's window of 1048576 bytes. The total of 1400000 bytes passes the
    // window size inside this copied part, so matches are also tested where the window wraps.
    append(second, Bytes(first.begin() + 1000, first.begin() + 401000));  // from far back
    std::vector<Member> members = {{"first.bin", first, {}}, {"second.bin", second, {}}};
    CompressOptions options;
    options.table_change_every = 20000;
    check_archive("solid, 1.4 MiB", members, true, options);
}

}  // namespace
