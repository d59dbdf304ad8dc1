// The collection report end to end, read back with the strict CSV reader (and once, as a
// cross-check, with Python's csv module): one row per examined image in walk order, with
// members of ZIP and RAR archives, files outside the size window and archives that
// cannot be read; a report that cannot be written fails the run and changes nothing
// else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "archive/rar/rar_test_archive.h"
#include "e2e_dryrun/collections.h"
#include "romdata/known_rom_table.h"
#include "support/platform_forms.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/csv_reader.h"
#include "support/report_reader.h"
#include "support/sandbox.h"
#include "zip_test_writer.h"

namespace {

using namespace testing_support;

// Gives the form that the report's crc32 column is compared with: eight lowercase hexadecimal
// digits, padded with zeros on the left, so 0x1a2b becomes "00001a2b".
std::string crc_text(uint32_t crc)
{
    // A 32-bit value needs at most eight hexadecimal digits, and the ninth char holds the
    // terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// Packs the members in the order given. The tests rely on that order, since the rows of an archive
// are expected in the order of its members.
Bytes zip_of(const std::vector<std::pair<std::string, Bytes>>& members)
{
    TestArchive archive;
    for (const auto& [name, data] : members) {
        TestMember m;
        m.name = name;
        m.data = data;
        archive.members.push_back(m);
    }
    return build_zip(archive);
}

// Builds an expected record keyed by column name. Records are compared whole, so a wrong value in
// any of the ten columns fails the test. sha1 and mapper come last with empty defaults, because
// few rows fill them.
ReportRecord row(const std::string& path, const std::string& member, size_t size, const std::string& crc,
                 const std::string& status, const std::string& name, const std::string& action, const std::string& note,
                 const std::string& sha1 = "", const std::string& mapper = "")
{
    return {{"path", path},     {"member", member}, {"size", std::to_string(size)}, {"crc32", crc},
            {"status", status}, {"name", name},     {"action", action},             {"note", note},
            {"sha1", sha1},     {"mapper", mapper}};
}

// Each kind of row appears at least once. A status depends on what came before it in the walk: the
// second file with the bytes of a.rom is a duplicate, and so is sub/g.rom, whose bytes were first
// met as y.rom inside c.zip. An image without a known name can therefore be a duplicate too, with
// its name column empty.
TEST(Report, ListdReportsEveryImageAndMemberInWalkOrder)
{
#ifdef _WIN32
    const std::string odd_name = "b, odd.rom";  // Windows holds no quote in a name
#else
    const std::string odd_name = "b, \"odd\".rom";
#endif
    Sandbox box;
    auto known = make_known_image(2);
    auto unknown = make_image(16384, 9);
    box.write("a.rom", known);
    box.write(odd_name, known);  // quoted in the report
    box.write("c.zip", zip_of({{"x.rom", make_known_image(5)}, {"y.rom", unknown}}));
    box.write("d.rar", rar_test::make_archive({rar_test::stored_entry("m.rom", make_known_image(6))}));
    box.write("e.rom", make_image(100, 1));
    // These bytes form no archive, so there are no members to list: the one row expected has an
    // empty member and the size of the file itself, 200.
    box.write("f.zip", Bytes(200, 7));
    box.write("sub/g.rom", unknown);
    // No expected row names this file, so a report that listed it would fail the comparison of the
    // whole list.
    box.write("notes.txt", "not an image");
    auto result = box.run({"listd", "--report", "report.csv"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "report.csv", rows));
    const std::string name2 = known_name_at(2);
    // The order counts here: the files of the top folder come first, an archive's members stand at
    // the archive's place, and the subfolder follows. Comparing the vectors checks order, number
    // and contents at once.
    std::vector<ReportRecord> expected = {
        row("a.rom", "", 16384, crc_text(known_crc_at(2)), "known", name2, "none", ""),
        row(odd_name, "", 16384, crc_text(known_crc_at(2)), "duplicate", name2, "none", ""),
        row("c.zip", "x.rom", 16384, crc_text(known_crc_at(5)), "known", known_name_at(5), "none", "", "",
            KNOWN_ROM_DETAILS[5].mapper),
        row("c.zip", "y.rom", 16384, crc_text(crc32_of(unknown)), "unknown", "", "none", ""),
        row("d.rar", "m.rom", 16384, crc_text(known_crc_at(6)), "known", known_name_at(6), "none", "", "",
            KNOWN_ROM_DETAILS[6].mapper),
        row("e.rom", "", 100, "", "bad-size", "", "none", ""),
        row("f.zip", "", 200, "", "unreadable", "", "none", "not a ZIP file"),
        row(native_path("sub/g.rom"), "", 16384, crc_text(crc32_of(unknown)), "duplicate", "", "none", ""),
    };
    EXPECT_EQ(rows, expected) << result.out;
}

// The rows of members that are no image each name their member: a size outside the window,
// no cartridge header, a member that does not unpack.
TEST(Report, MembersThatAreNoImageAreNamedInTheirRows)
{
    Sandbox box;
    TestArchive archive;
    // Each member fails in its own way: 100 bytes is below the size window, 16384 bytes of 0x11
    // have a good size but no header, and bad.rom is an image until its method is changed below.
    for (const auto& [name, data] : std::vector<std::pair<std::string, Bytes>>{
             {"tiny.rom", make_image(100, 1)}, {"plain.rom", Bytes(16384, 0x11)}, {"bad.rom", make_image(16384, 3)}}) {
        TestMember m;
        m.name = name;
        m.data = data;
        archive.members.push_back(m);
    }
    // Index 2 is bad.rom, the last in the list above. The change must come before build_zip, which
    // writes the method into the archive.
    archive.members[2].method = 8;  // stored bytes that do not inflate
    box.write("m.zip", build_zip(archive));
    auto result = box.run({"scand", "--report", "report.csv"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::vector<ReportRecord> rows;
    ASSERT_TRUE(read_report(box.collection() / "report.csv", rows));
    struct Expected {
        const char* member;
        const char* status;
    };
    const Expected expected[] = {{"tiny.rom", "bad-size"}, {"plain.rom", "unknown"}, {"bad.rom", "unreadable"}};
    // This must be an ASSERT: the loop runs to rows.size() and indexes expected with it, so a
    // surplus row would read past the end of the array.
    ASSERT_EQ(rows.size(), std::size(expected)) << result.out;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].member);
        EXPECT_EQ(rows[i]["path"], "m.zip");
        EXPECT_EQ(rows[i]["member"], expected[i].member);
        EXPECT_EQ(rows[i]["status"], expected[i].status);
    }
    // The status "unknown" is also what an image with a header but no table entry gets; the note
    // tells the two apart.
    EXPECT_EQ(rows[1]["note"], "no cartridge header");
}

// The dry run and the real run must report the same rows, since the expectations in the loop are
// shared by both.
TEST(Report, RenameRowsSayWhereEachImageWent)
{
    Sandbox box;
    box.write("a.rom", make_known_image(2));
    box.write("b.rom", make_known_image(2, 16384, 3));
    box.write("c.zip", zip_of({{"x.rom", make_known_image(5)}}));
    box.write("d.rom", make_image(16384, 4));
    // The dry run has to come first: it leaves the files in place for the real run, which then
    // moves them. The empty string stands for the real run.
    for (const char* dry : {"--dry-run", ""}) {
        SCOPED_TRACE(dry);
        std::vector<std::string> words = {"rename", "--report", (box.root() / "r.csv").string()};
        // An empty word is not passed on, as the program would receive it as an argument of its
        // own.
        if (*dry) {
            words.push_back(dry);
        }
        auto result = box.run(words);
        std::vector<ReportRecord> rows;
        ASSERT_TRUE(read_report(box.root() / "r.csv", rows));
        // Stops here on a wrong count, because the checks below index rows 0 to 3 directly.
        ASSERT_EQ(rows.size(), 4u) << result.out;
        EXPECT_EQ(rows[0]["action"], "moved to " + native_path("MSX1Ren/" + known_name_at(2) + ".rom"));
        EXPECT_EQ(rows[1]["status"], "duplicate") << "the same CRC: a further copy";
        EXPECT_EQ(rows[1]["action"], "duplicate to " + native_path("MSX1Dupes/" + known_name_at(2) + ".rom"));
        EXPECT_EQ(rows[2]["member"], "x.rom");
        // The archive moves as a whole: the row names the member x.rom, while the target takes the
        // member's known name with the archive's own extension.
        EXPECT_EQ(rows[2]["action"], "moved to " + native_path("MSX1Ren/" + known_name_at(5) + ".zip"));
        EXPECT_EQ(rows[3]["status"], "unknown");
        EXPECT_EQ(rows[3]["action"], "none");
    }
}

#ifndef _WIN32
// The report's records as Python's csv module reads them, each field in hexadecimal so
// that any byte comes through: one line per record, its fields separated by commas.
std::vector<CsvRecord> python_csv_records(const std::filesystem::path& report)
{
    // newline='' keeps line breaks inside quoted fields as they are, surrogateescape carries bytes
    // that are not UTF-8 through unchanged, and strict=True makes malformed input raise an error,
    // which ends Python with a status other than 0.
    const std::string script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
        "    for record in csv.reader(f, strict=True):\n"
        "        print(','.join(x.encode('utf-8', 'surrogateescape').hex() for x in record))\n";
    // The shell sees the script inside double quotes and the path inside single quotes. The script
    // must therefore hold no double quote, dollar sign, backquote or backslash, and the path no
    // single quote.
    std::string command = "python3 -c \"" + script + "\" '" + report.string() + "'";
    std::vector<CsvRecord> records;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return records;
    }
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    // Called only after the output is read to its end; closing earlier could break the pipe while
    // Python still writes.
    EXPECT_EQ(pclose(pipe), 0) << "Python's csv module refused " << report.string();
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Starts with one empty field, since a line with n commas has n + 1 fields: "61,,62" gives
        // "a", "" and "b".
        CsvRecord record(1);
        for (size_t i = 0; i < line.size(); i += 2) {
            // For "61,62" the loop reads "61" at 0 and meets the comma at 2; i drops to 1, the
            // loop adds 2, and the next byte is read at 3.
            if (line[i] == ',') {
                record.emplace_back();
                --i;  // a comma is one character, a byte two
                continue;
            }
            record.back() += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        }
        records.push_back(record);
    }
    return records;
}
#endif

// The strict reader and Python's csv module must read a real report alike, or one of the
// two has drifted from RFC 4180.
TEST(Report, PythonsCsvModuleReadsTheRecordsTheStrictReaderReads)
{
#ifdef _WIN32
    GTEST_SKIP() << "no Python under wine: the cross-check runs on Linux";
#else
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed: the cross-check with its csv module is left out";
    }
    Sandbox box;
    box.write("a.rom", make_known_image(2));
    // The names from here on hold what CSV has to quote or double: commas, quotes, CR LF, a lone
    // LF and a lone CR, and also a letter outside ASCII.
    box.write("b, \"odd\" \"\".rom", make_known_image(2, 16384, 3));
    box.write("c\r\nd.rom", make_image(16384, 4));
    box.write("e\nf\rg.rom", make_image(16384, 5));
    box.write("n\xc3\xa9,.rom", make_image(16384, 6));
    box.write("h.zip", zip_of({{"x, y.rom", make_known_image(5)}}));
    box.write("i.rar", rar_test::make_archive({rar_test::stored_entry("m\".rom", make_known_image(6))}));
    box.write("j.rom", make_image(100, 1));
    box.write("k.zip", Bytes(200, 7));
    auto result = box.run({"rename", "--report", "report.csv"});
    ASSERT_EQ(result.exit_code, 0) << result.out;
    std::vector<CsvRecord> strict;
    std::string error;
    ASSERT_TRUE(read_csv(box.read("report.csv"), CsvQuoting::ONLY_WHERE_NEEDED, strict, error)) << error;
    // Nine rows: each readable archive holds a single member, and k.zip, which cannot be read,
    // still gets one row.
    EXPECT_EQ(strict.size(), 10u) << "the header and a row per image";
    EXPECT_EQ(python_csv_records(box.collection() / "report.csv"), strict);
#endif
}

TEST(Report, AReportThatCannotBeWrittenFailsTheRunAndChangesNothingElse)
{
    struct Case {
        std::string path;
        // Only labels the case in the test's output; the program's own wording of the reason is
        // not compared with it.
        std::string why;
        std::string existing;  // what a file of that name already holds ("" = no such file)
    };
    const Case cases[] = {
        {"missing/folder/r.csv", "its folder is missing", ""},
        {"", "no name", ""},
        {"a.rom", "it would replace an image", ""},
        {"game.2", "it would replace a part of a split image", "second part"},
        {"notes.csv", "it would replace a file that is not a report", "path,size\r\nmine,1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh sandbox for each case, as the rename moves a.rom away.
        Sandbox box;
        auto image = make_known_image(2);
        box.write("a.rom", image);
        if (!c.existing.empty()) {
            box.write(c.path, c.existing);
        }
        auto result = box.run({"rename", "--report", c.path});
        EXPECT_EQ(result.exit_code, 1) << result.out;
        EXPECT_NE(result.out.find("Cannot write the report " + c.path), std::string::npos) << result.out;
        // For the case "a.rom" this also shows that the image was moved with its bytes intact and
        // not overwritten by a report.
        EXPECT_EQ(box.read("MSX1Ren/" + known_name_at(2) + ".rom"), std::string(image.begin(), image.end()))
            << "the run's other work is done";
        EXPECT_TRUE(box.exists("MSX1Have.txt"));
        if (!c.existing.empty()) {
            EXPECT_EQ(box.read(c.path), c.existing) << "the user's file is untouched";
        }
    }
}

// The counterpart of the notes.csv case above: a file that is a report may be replaced. Equal
// bytes after the second run show that no rows were appended and that r.csv, now lying in the
// collection, got no row of its own.
TEST(Report, AnEarlierReportIsReplaced)
{
    Sandbox box;
    box.write("a.rom", make_known_image(2));
    ASSERT_EQ(box.run({"scan", "--report", "r.csv"}).exit_code, 0);
    std::string first = box.read("r.csv");
    auto again = box.run({"scan", "--report", "r.csv"});
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(box.read("r.csv"), first);
}

}  // namespace
