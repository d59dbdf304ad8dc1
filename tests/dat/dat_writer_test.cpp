// Writing DATs: the exact form of one, escaping, and DATs written and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/dat_reader.h"
#include "dat/dat_writer.h"

namespace {

// Checks the text that format_dat and xml_escaped produce, then passes a written DAT through
// read_dat_bytes and compares the result with what went in. Entries are built here by hand, with
// the same markers the reader uses: size -1 and an empty sha1 mean the fact is not known. An empty
// rom_name makes the writer use the entry's name. Only the last test needs the reader; the others
// run in a build without it.
DatEntry entry(const std::string& name, uint32_t crc, int64_t size, const std::string& sha1,
               const std::string& rom_name = "")
{
    DatEntry e;
    e.name = name;
    e.crc = crc;
    e.size = size;
    e.sha1 = sha1;
    e.rom_name = rom_name;
    return e;
}

TEST(DatWriter, TheFormOfAFixdat)
{
    // The empty third field is the version, and the expected text has no version line: empty
    // header fields are left out rather than written as empty elements.
    DatHeader header{"ZarnMSX1 missing", "Images the collection misses", "", "2024-05-01", "ZarnMSX1"};
    std::vector<DatEntry> entries = {
        entry("10-Yard Fight (1986) (Irem) (J)", 0x4e20d256, 32768, "33536dac686b375ba13faf76a3baf2d6978904e0",
              "10-Yard Fight (1986) (Irem) (J).rom"),
        entry("Disk BASIC 1.0 (1987) (Sony) (J)", 0x0f989ad1, -1, ""),
    };
    // The second entry shows the gaps: no size or sha1 attribute, the entry's name as rom name,
    // and a CRC padded to eight digits, 0x0f989ad1 as "0f989ad1".
    EXPECT_EQ(format_dat(header, entries),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<datafile>\n"
              "\t<header>\n"
              "\t\t<name>ZarnMSX1 missing</name>\n"
              "\t\t<description>Images the collection misses</description>\n"
              "\t\t<date>2024-05-01</date>\n"
              "\t\t<author>ZarnMSX1</author>\n"
              "\t</header>\n"
              "\t<game name=\"10-Yard Fight (1986) (Irem) (J)\">\n"
              "\t\t<description>10-Yard Fight (1986) (Irem) (J)</description>\n"
              "\t\t<rom name=\"10-Yard Fight (1986) (Irem) (J).rom\" size=\"32768\" crc=\"4e20d256\" "
              "sha1=\"33536dac686b375ba13faf76a3baf2d6978904e0\"/>\n"
              "\t</game>\n"
              "\t<game name=\"Disk BASIC 1.0 (1987) (Sony) (J)\">\n"
              "\t\t<description>Disk BASIC 1.0 (1987) (Sony) (J)</description>\n"
              "\t\t<rom name=\"Disk BASIC 1.0 (1987) (Sony) (J)\" crc=\"0f989ad1\"/>\n"
              "\t</game>\n"
              "</datafile>\n");
}

TEST(DatWriter, Escaping)
{
    EXPECT_EQ(xml_escaped("A & B <c> \"d\" 'e'"), "A &amp; B &lt;c&gt; &quot;d&quot; &apos;e&apos;");
    // Written as character references because an XML parser turns a bare tab or newline in an
    // attribute into a blank.
    EXPECT_EQ(xml_escaped("tab\tline\nret\r"), "tab&#9;line&#10;ret&#13;");
    // The length 12 carries the text past its NUL. The literal is split because "\x07de" would
    // read on as hex digits. XML 1.0 allows 7F but not the other two controls.
    EXPECT_EQ(xml_escaped(std::string("nul\0bel\x07" "del\x7f", 12)), "nul?bel?del\x7f");
    EXPECT_EQ(xml_escaped("M\u00e4rchen \u30c9 \U0001f600"), "M\u00e4rchen \u30c9 \U0001f600");
    // One "?" per bad byte, so an overlong form or a surrogate gives three. The last, U+FFFE, is
    // sound UTF-8 but no XML character.
    EXPECT_EQ(xml_escaped("bad \xff \xc3 \xe0\x80\x80 \xed\xa0\x80 \xef\xbf\xbe"), "bad ? ? ??? ??? ???");
}

TEST(DatWriter, AWrittenDatReadsBackAsItsEntries)
{
    if (!DAT_READER_AVAILABLE) {
        GTEST_SKIP() << "this build has no DAT reader";
    }
    DatHeader header{"Name & <more>", "Desc \"quoted\"", "1.0", "2024-05-01", ""};
    // Listed in name order, as the reader sorts its entries and the loop below compares by index.
    // The names are already safe, so no notes are expected. The last entry checks that CRC 0
    // counts as a CRC and that markup, tab, CR and LF in a rom name survive.
    std::vector<DatEntry> entries = {
        entry("A'lamona (1985) (Barq) (A) [a1]", 0x04f74be6, 32768, "0733cd627467a866846e15caf1770a5594eaf4cc"),
        entry("Add & Subtract (1986) (Al Alamiah) (A)", 0x2f06ba46, 16384, ""),
        entry("Zoom 909 (1985) (Pony Canyon) (J)", 0x00000000, -1, "", "zoom <909> & \"x\"\t\x7f\r\n.rom"),
    };
    DatContents dat;
    DatFailure failure;
    ASSERT_TRUE(read_dat_bytes(format_dat(header, entries), dat, failure))
        << "line " << failure.line << ": " << failure.reason;
    EXPECT_EQ(dat.header.name, header.name);
    EXPECT_EQ(dat.header.description, header.description);
    EXPECT_EQ(dat.header.version, header.version);
    EXPECT_EQ(dat.header.date, header.date);
    EXPECT_TRUE(dat.notes.empty());
    ASSERT_EQ(dat.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(dat.entries[i].name, entries[i].name);
        EXPECT_EQ(dat.entries[i].game_name, entries[i].name);
        EXPECT_EQ(dat.entries[i].crc, entries[i].crc);
        EXPECT_EQ(dat.entries[i].size, entries[i].size);
        EXPECT_EQ(dat.entries[i].sha1, entries[i].sha1);
        EXPECT_EQ(dat.entries[i].rom_name, entries[i].rom_name.empty() ? entries[i].name : entries[i].rom_name);
    }
}

}  // namespace
