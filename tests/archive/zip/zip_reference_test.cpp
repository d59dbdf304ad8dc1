// The ZIP reader against archives that other programs wrote: Debian's zip, Python's
// zipfile, and the real archives of the shared fixtures. Every member read is checked
// against the CRC-32 that the archive stores (and, where we made the input, its bytes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

bool tool_available(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` with the folder as the current directory; answers whether it exited 0.
bool run_in(const std::filesystem::path& folder, const std::string& command)
{
    std::string line = "cd '" + folder.string() + "' && ( " + command + " ) >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// Input files of every kind the tools treat differently: compressible, incompressible
// (the tools store it), empty, and one in a subfolder.
std::map<std::string, Bytes> write_inputs(const TempDir& temp)
{
    Bytes noise(40000);
    uint32_t state = 12345;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    std::map<std::string, Bytes> inputs = {
        {"game.rom", sample_data(32768, 1)},
        {"noise.bin", noise},
        {"empty.txt", {}},
        {"sub/inner.mx1", sample_data(16384, 2)},
    };
    std::filesystem::create_directories(temp.path / "in" / "sub");
    for (const auto& [name, data] : inputs) {
        temp.write("in/" + name, data);
    }
    return inputs;
}

// Every file member must come out byte for byte, every directory member as nothing.
void expect_members_match(const Walk& walk, const std::map<std::string, Bytes>& inputs)
{
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    EXPECT_EQ(walk.end_failure, "");
    size_t files_seen = 0;
    for (const WalkedEntry& entry : walk.entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.read_result, 0) << entry.read_failure;
        EXPECT_EQ(crc_of_bytes(entry.data), entry.crc);
        if (!entry.name.empty() && entry.name.back() == '/') {
            EXPECT_EQ(entry.uncompressed_size, 0u);
            continue;
        }
        auto input = inputs.find(entry.name);
        ASSERT_NE(input, inputs.end());
        EXPECT_EQ(entry.data, input->second);
        ++files_seen;
    }
    EXPECT_EQ(files_seen, inputs.size());
}

TEST(ZipReference, DebianZipArchives)
{
    if (!tool_available("zip")) {
        GTEST_SKIP() << "Debian's zip is not installed";
    }
    TempDir temp;
    std::map<std::string, Bytes> inputs = write_inputs(temp);
    std::filesystem::path in = temp.path / "in";
    // Deflated where it helps (with a directory entry), all stored, and streamed through a
    // pipe so that every member carries a data descriptor.
    ASSERT_TRUE(run_in(in, "zip -q -r ../deflated.zip game.rom noise.bin empty.txt sub"));
    ASSERT_TRUE(run_in(in, "zip -q -0 -r ../stored.zip game.rom noise.bin empty.txt sub"));
    ASSERT_TRUE(run_in(in, "zip -q -fz- - game.rom noise.bin empty.txt sub/inner.mx1 | cat > ../streamed.zip"));
    for (const char* archive : {"deflated.zip", "stored.zip", "streamed.zip"}) {
        SCOPED_TRACE(archive);
        expect_members_match(walk_archive((temp.path / archive).string()), inputs);
    }
}

TEST(ZipReference, DebianZipWithZip64MarksIsRefusedPerMember)
{
    if (!tool_available("zip")) {
        GTEST_SKIP() << "Debian's zip is not installed";
    }
    // Reading from standard input without -fz-, zip cannot know the size in advance and
    // asks for version 4.5 in case ZIP64 fields are needed.
    TempDir temp;
    std::map<std::string, Bytes> inputs = write_inputs(temp);
    ASSERT_TRUE(run_in(temp.path / "in", "cat game.rom | zip -q ../zip64.zip -"));
    Walk walk = walk_archive((temp.path / "zip64.zip").string());
    ASSERT_TRUE(walk.opened) << walk.open_failure;
    ASSERT_EQ(walk.entries.size(), 1u);
    EXPECT_EQ(walk.entries[0].read_result, -2);
    EXPECT_EQ(walk.entries[0].read_failure, "Version too new");
    EXPECT_EQ(walk.entries[0].crc, crc_of_bytes(inputs["game.rom"]));
}

TEST(ZipReference, PythonZipfileArchives)
{
    if (!tool_available("python3")) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TempDir temp;
    std::map<std::string, Bytes> inputs = write_inputs(temp);
    std::ofstream script(temp.path / "make.py");
    script << "import zipfile\n"
              "names = ['game.rom', 'noise.bin', 'empty.txt', 'sub/inner.mx1']\n"
              "for method, out in ((zipfile.ZIP_STORED, 'stored.zip'), (zipfile.ZIP_DEFLATED, 'deflated.zip')):\n"
              "    with zipfile.ZipFile(out, 'w', method) as z:\n"
              "        z.writestr(zipfile.ZipInfo('sub/'), b'')\n"
              "        for name in names:\n"
              "            z.write('in/' + name, name)\n"
              "        z.comment = b'c' * 3000\n";
    script.close();
    ASSERT_TRUE(run_in(temp.path, "python3 make.py"));
    for (const char* archive : {"stored.zip", "deflated.zip"}) {
        SCOPED_TRACE(archive);
        expect_members_match(walk_archive((temp.path / archive).string()), inputs);
    }
}

// --- The shared fixtures -------------------------------------------------------------

struct FixtureMember {
    const char* name;
    uint32_t crc;
    int read_result;
    const char* read_failure;
};

struct FixtureCase {
    const char* file;
    const char* open_failure;
    std::vector<FixtureMember> members;
    const char* end_failure;
};

const FixtureCase FIXTURE_CASES[] = {
    {"go_test.zip", "",
     {{"test.txt", 0xc3edd7c0, 0, ""}, {"gophercolor16x16.png", 0x54d531fe, 0, ""}}, ""},
    {"go_test-trailing-junk.zip", "",
     {{"test.txt", 0xc3edd7c0, 0, ""}, {"gophercolor16x16.png", 0x54d531fe, 0, ""}}, ""},
    // The stated directory is 16 bytes short: that cuts only the last header's extra field,
    // which is stepped over, not read.
    {"go_test-baddirsz.zip", "",
     {{"test.txt", 0xc3edd7c0, 0, ""}, {"gophercolor16x16.png", 0x54d531fe, 0, ""}}, ""},
    {"go_readme.zip", "", {{"README", 0x82080ae0, 0, ""}}, ""},
    // Sizes live only in the central directory; the local header has zeros.
    {"go_dd.zip", "", {{"filename", 0xa2e3d6d3, 0, ""}}, ""},
    {"cc_bla-stored.zip", "", {{"test1.xml", 0x0f54eacb, 0, ""}, {"test2.xml", 0xce356c1c, 0, ""}}, ""},
    {"cc_lorem-ipsum-deflate64.zip", "",
     {{"lorem-ipsum.txt", 0xb9034f7e, -2, "Compression method unsupported"}}, ""},
    // The classic end record only points at the ZIP64 records: 0xFFFFFFFF as the offset.
    {"go_zip64.zip", "Seeking to central directory", {}, ""},
    {"z2_comment_garbage.zip", "Cannot span disks", {}, ""},
};

void PrintTo(const FixtureCase& test_case, std::ostream* out) { *out << test_case.file; }

class SharedFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SharedFixture, ReadsAsExpected)
{
    const FixtureCase& test_case = GetParam();
    std::filesystem::path path = std::filesystem::path(ZARN_SHARED_FIXTURES) / "zip" / test_case.file;
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "shared fixture not present: " << path;
    }
    Walk walk = walk_archive(path.string());
    EXPECT_EQ(walk.open_failure, test_case.open_failure);
    ASSERT_EQ(walk.entries.size(), test_case.members.size());
    for (size_t i = 0; i < walk.entries.size(); ++i) {
        const WalkedEntry& entry = walk.entries[i];
        const FixtureMember& expected = test_case.members[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(entry.name, expected.name);
        EXPECT_EQ(entry.crc, expected.crc);
        EXPECT_EQ(entry.read_result, expected.read_result);
        EXPECT_EQ(entry.read_failure, expected.read_failure);
        if (entry.read_result == 0) {
            EXPECT_EQ(crc_of_bytes(entry.data), entry.crc);
            EXPECT_EQ(entry.data.size(), entry.uncompressed_size);
        }
    }
    EXPECT_EQ(walk.end_failure, test_case.end_failure);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SharedFixture, ::testing::ValuesIn(FIXTURE_CASES),
                         [](const auto& info) { return case_name(info.param.file); });

}  // namespace
