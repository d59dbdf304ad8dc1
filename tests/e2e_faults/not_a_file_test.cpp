// Names that are not regular files where the program looks for a file: a directory or a
// named pipe called like an image, an archive, a noscan marker, the configuration or the
// database. Each is taken for a file that does not open, with that file's message, and
// the run neither blocks nor stops walking. The runs are given a short time limit so that
// a run that blocks on a pipe fails here instead of hanging.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/images.h"
#include "support/platform_forms.h"
#include "support/sandbox.h"
#include "support/scan_lines.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int TIME_LIMIT_SECONDS = 20;


enum class Kind { DIRECTORY, PIPE };

const char* kind_name(Kind kind) { return kind == Kind::DIRECTORY ? "directory" : "pipe"; }

// Windows has no named pipes among a folder's names: there a directory is the odd entry.
#ifdef _WIN32
const std::vector<Kind> ODD_KINDS = {Kind::DIRECTORY};
#else
const std::vector<Kind> ODD_KINDS = {Kind::DIRECTORY, Kind::PIPE};
#endif

void make_entry(Kind kind, const fs::path& path)
{
    fs::create_directories(path.parent_path());
    if (kind == Kind::DIRECTORY) {
        fs::create_directory(path);
    } else {
#ifndef _WIN32
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
#endif
    }
}

// Where the odd entry sits, the run that meets it, and what that run must show.
struct OddEntryCase {
    const char* name;       // in the collection, or beside the program when `beside_program`
    bool beside_program;
    bool pipe_only;         // a directory of this name in the collection is a subfolder
    const char* mode;
    const char* message;    // "" when the file that does not open is passed over silently;
                            // "%p" stands for the program folder with its separator
};

const OddEntryCase ODD_ENTRIES[] = {
    // Images and archives: each gets the message of a file that does not open, and the
    // known image beside it is still listed.
    {"a.rom", false, true, "scand", "Cannot open a.rom\n"},
    {"b.zip", false, true, "scand", "b.zip is not a ZIP file\n"},
    {"c.rar", false, true, "scand", "c.rar is not a RAR file\n"},
    {"d.gz", false, true, "scand", ""},
    // Markers are files: a subfolder holding something else of that name is walked.
    {"sub/_noscan.Zarn", false, false, "scand", ""},
    {"sub/_noscan.ZarnMSX1", false, false, "scand", ""},
    // The Have list is read at the start of every run when there is no database.
    {"MSX1Have.txt", false, false, "scand", ""},
    {"ZarnInfo.cfg", true, false, "scand", "Cannot open %pZarnInfo.cfg, Using Default Settings\n"},
    {"ZarnMSX1.db", true, false, "scand", "Unable to open ZarnMSX1.db\n"},
};

std::string with_program_dir(std::string text, const Sandbox& box)
{
    size_t at = text.find("%p");
    if (at != std::string::npos) {
        text.replace(at, 2, box.program_dir().string() + platform::PATH_SEPARATOR);
    }
    return text;
}

TEST(NotAFile, IsTakenForAFileThatDoesNotOpenAndTheWalkGoesOn)
{
    for (Kind kind : ODD_KINDS) {
        for (const auto& c : ODD_ENTRIES) {
            if (c.pipe_only && kind != Kind::PIPE) {
                continue;
            }
            SCOPED_TRACE(std::string(kind_name(kind)) + " " + c.name);
            Sandbox box;
            auto top = make_known_image(3, 16384, 1);
            auto inner = make_known_image(4, 16384, 2);
            box.write("k.rom", top);
            box.write("sub/k.rom", inner);
            make_entry(kind, (c.beside_program ? box.program_dir() : box.collection()) / c.name);
            auto result = box.run({c.mode}, "", {}, TIME_LIMIT_SECONDS);
            ASSERT_GE(result.exit_code, 0) << "the run did not return\n" << result.out << result.err;
            std::string message = with_program_dir(c.message, box);
            if (!message.empty()) {
                EXPECT_TRUE(holds(result.out, message)) << result.out;
            }
            EXPECT_FALSE(holds(result.out, "noscan file found")) << result.out;
            EXPECT_EQ(box.read_text("MSX1Scan.txt"),
                      scan_line(known_crc_at(3), "k") + scan_line(known_crc_at(4), "k"))
                << result.out;
        }
    }
}

// A configuration that does not open is not a loaded one, for the audits either.
TEST(NotAFile, AConfigurationThatIsNoFileLeavesTheAuditsWithoutPatterns)
{
    for (Kind kind : ODD_KINDS) {
        SCOPED_TRACE(kind_name(kind));
        Sandbox box;
        make_entry(kind, box.program_dir() / "ZarnInfo.cfg");
        auto result = box.run({"audit2"}, "", {}, TIME_LIMIT_SECONDS);
        ASSERT_GE(result.exit_code, 0) << "the run did not return\n" << result.out << result.err;
        std::string cannot_open = "Cannot open " + box.program_dir().string() + platform::PATH_SEPARATOR +
                                  "ZarnInfo.cfg, Using Default Settings\n";
        EXPECT_TRUE(holds(result.out, cannot_open + "ZarnInfo.cfg not found or no entries for [MSX1]\n")) << result.out;
    }
}

// The database that cannot be read cannot be written either, and the run says so instead
// of leaving the next run to find no record of this one.
TEST(NotAFile, ADatabaseThatIsNoFileIsReportedAtBothEnds)
{
    for (Kind kind : ODD_KINDS) {
        SCOPED_TRACE(kind_name(kind));
        Sandbox box;
        box.write("k.rom", make_known_image(3));
        make_entry(kind, box.program_dir() / "ZarnMSX1.db");
        auto result = box.run({"list"}, "", {}, TIME_LIMIT_SECONDS);
        ASSERT_GE(result.exit_code, 0) << "the run did not return\n" << result.out << result.err;
        EXPECT_TRUE(holds(result.out, "Unable to open ZarnMSX1.db\n")) << result.out;
        EXPECT_TRUE(holds(result.out, "Cannot write " + (box.program_dir() / "ZarnMSX1.db").string() + "\n")) << result.out;
        EXPECT_TRUE(holds(box.read_text("MSX1Have.txt"), "\n" + known_name_at(3) + "\n")) << "the Have list is written";
    }
}

// A dangling link is listed as a file of size 0; it is a file that does not open, not an
// image of the wrong size.
TEST(NotAFile, ADanglingLinkIsAFileThatDoesNotOpen)
{
    ZARN_POSIX_ONLY("symbolic links to files");
    Sandbox box;
    fs::create_symlink("gone.rom", box.collection() / "link.rom");
    box.write("k.rom", make_known_image(3));
    auto result = box.run({"scan"}, "", {}, TIME_LIMIT_SECONDS);
    EXPECT_TRUE(holds(result.out, "Cannot open link.rom\n")) << result.out;
    EXPECT_FALSE(holds(result.out, "Unrecognized image size")) << result.out;
    EXPECT_EQ(box.read_text("MSX1Scan.txt"), scan_line(known_crc_at(3), "k"));
}

}  // namespace
