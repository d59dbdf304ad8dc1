#!/usr/bin/env python3
"""Checks the rules of tools/make_known_roms.py on a small software list of its own.

Usage: check_make_known_roms.py path/to/make_known_roms.py [--reader path/to/ZarnMSX1]

The real list exercises only some rules (it has no name clash, for one), so this list holds
one software entry per rule: the size window at its four edges, multi-ROM and ROM-less
entries, mirrors without a CRC, a repeated CRC, every kind of tag, the regional pair of
titles, the non-ASCII and punctuation replacements, clashes that need "[aN]" tags, and the
size, SHA-1 and mapper columns (a mapper taken from the part that holds the used ROM only).
With --reader, the program reads the same list with --dat (its software-list reader names
entries by a C++ copy of the generator's rules) and must give every entry it shares with the
generator's table the table's name, clashes included: the two copies cannot drift apart.
Exit status 0 when the generator's table and report are as expected, 1 otherwise.
"""

import os
import subprocess
import sys
import tempfile


def software(name, description, year, publisher, roms, extra="", features=""):
    """One software entry; roms are (size, crc or None, extra attributes) in one rom area;
    features are the part's <feature> elements."""
    rom_lines = []
    for size, crc, attributes in roms:
        crc_text = ' crc="%s"' % crc if crc else ""
        rom_lines.append('<rom name="r" size="%d"%s %s/>' % (size, crc_text, attributes))
    return ('<software name="%s"><description>%s</description><year>%s</year>'
            '<publisher>%s</publisher>%s<part name="cart" interface="msx_cart">%s'
            '<dataarea name="rom" size="%d">%s</dataarea></part></software>\n'
            % (name, description, year, publisher, extra, features, roms[0][0] if roms else 0,
               "".join(rom_lines)))


def one_rom(size, crc, attributes=""):
    return [(size, crc, attributes)]


ENTRIES = [
    # the size window, edges included
    software("small", "Too Small (Japan)", "1985", "A", one_rom(8191, "00000001")),
    software("lowedge", "Low Edge (Japan)", "1985", "A", one_rom(8192, "00000002")),
    software("highedge", "High Edge (Japan)", "1985", "A", one_rom(525312, "00000003")),
    software("big", "Too Big (Japan)", "1985", "A", one_rom(525313, "00000004")),
    # two chips with CRCs: left out; a chip plus mirrors without CRC: used
    software("twochips", "Two Chips (Japan)", "1985", "A",
             [(16384, "00000005", ""), (16384, "00000006", 'offset="0x4000"')]),
    software("mirrored", "Mirrored (Japan)", "1985", "A",
             [(16384, "00000007", ""), (16384, None, 'offset="0x4000" loadflag="reload"')]),
    '<software name="kanjionly"><description>Kanji Only (Japan)</description><year>1985</year>'
    '<publisher>A</publisher><part name="cart" interface="msx_cart"><dataarea name="kanji" size="8192">'
    '<rom name="k" size="131072" crc="00000008"/></dataarea></part></software>\n',
    # the same CRC again: the first entry stays
    software("again", "Again Copy (Japan)", "1985", "A", one_rom(16384, "00000007")),
    # naming: article, unknown year digits, doubt marks, alt number
    software("article", "The Long Title - Part Two (Japan, alt 2)", "198?", "Konami?",
             one_rom(16384, "0000000A")),
    software("doubtyear", "Doubt Year (Europe?)", "1984?", "B", one_rom(16384, "0000000B")),
    software("baddump", "Bad Dump (Korea, bad 2?)", "19??", "C", one_rom(16384, "0000000c", 'status="baddump"')),
    software("statusbad", "Status Bad (Japan, alt)", "1985", "C", one_rom(16384, "0000000d", 'status="baddump"')),
    software("hacked", "Hacked One (Korea, hacked?)", "1985", "C", one_rom(16384, "0000000e")),
    software("pair", "First Name (Europe) ~ Second Name (Japan) (alt)", "1986", "D", one_rom(16384, "0000000f")),
    software("samepub", "Same Publisher (Japan, Pony Canyon)", "1986", "Pony Canyon", one_rom(16384, "00000010")),
    software("version", "Versioned (Brazil, version 1.1)", "1986", "E", one_rom(16384, "00000011")),
    software("remark", "Proto (Japan, prototype)", "1986", "E", one_rom(16384, "00000012")),
    software("drive", 'Drive + 3.5" Floppy (Controller + drive) (Belgium/Netherlands)', "1986",
             "F ~ G", one_rom(16384, "00000013")),
    software("alpha", "\u03b1Roid: Q*bert_x? (Japan)", "1986", "&lt;unknown&gt;", one_rom(16384, "00000014")),
    software("noregion", "No Region", "1990", "H", one_rom(16384, "00000015")),
    # clashes: the same name twice, then an alt that meets the first resolved tag, then case only
    software("clash1", "Clash (Japan)", "1985", "A", one_rom(16384, "00000016")),
    software("clash2", "Clash (Japan)", "1985", "A", one_rom(16384, "00000017")),
    software("clash3", "Clash (Japan, alt)", "1985", "A", one_rom(16384, "00000018")),
    software("clash4", "CLASH (Japan)", "1985", "A", one_rom(16384, "00000019")),
    # a clash of an [a2] takes the next number after its own, not a free lower one
    software("gap1", "Gap (Japan, alt 2)", "1985", "A", one_rom(16384, "0000001a")),
    software("gap2", "Gap (Japan, alt 2)", "1985", "A", one_rom(16384, "0000001b")),
    # the further columns: SHA-1 lower-cased, the part's slot feature as the mapper (other
    # features ignored), and a slot on another part than the one with the ROM not taken
    software("hashed", "Hashed (Japan)", "1987", "A",
             one_rom(131072, "0000001c", 'sha1="0733CD627467A866846E15CAF1770A5594EAF4CC"'),
             features='<feature name="pcb" value="TA-1M"/><feature name="slot" value="ascii8"/>'
                      '<feature name="mapper" value="M60002-0125SP"/>'),
    '<software name="twoparts"><description>Two Parts (Japan)</description><year>1985</year>'
    '<publisher>A</publisher><part name="disk" interface="floppy"><feature name="slot" value="konami"/>'
    '</part><part name="cart" interface="msx_cart"><dataarea name="rom" size="8192">'
    '<rom name="r" size="8192" crc="0000001d" sha1="33536dac686b375ba13faf76a3baf2d6978904e0"/>'
    '</dataarea></part></software>\n',
]

# Entries expected in the table, in table order.
EXPECTED_NAMES = [
    "0000000c Bad Dump (19xx) (C) (K) [b2]",
    "00000017 Clash (1985) (A) (J) [a1]",
    "00000018 Clash (1985) (A) (J) [a2]",
    "00000019 CLASH (1985) (A) (J) [a3]",
    "00000016 Clash (1985) (A) (J)",
    "0000000b Doubt Year (1984) (B) (E)",
    "00000013 Drive & 3.5in Floppy (Controller & drive) (1986) (F - G) (Be-Nl)",
    "0000000f First Name (1986) (D) (E-J) [a1]",
    "0000000e Hacked One (1985) (C) (K) [h1]",
    "00000003 High Edge (1985) (A) (J)",
    "0000000a Long Title, The - Part Two (198x) (Konami) (J) [a2]",
    "00000002 Low Edge (1985) (A) (J)",
    "00000007 Mirrored (1985) (A) (J)",
    "00000015 No Region (1990) (H)",
    "00000012 Proto (1986) (E) (J) (prototype)",
    "0000001a Gap (1985) (A) (J) [a2]",
    "0000001b Gap (1985) (A) (J) [a3]",
    "00000010 Same Publisher (1986) (Pony Canyon) (J)",
    "0000000d Status Bad (1985) (C) (J) [a1][b1]",
    "00000011 Versioned (1986) (E) (B) (v1.1)",
    "00000014 Alpha Roid - Q-bert-x (1986) (Unknown) (J)",
    "0000001c Hashed (1987) (A) (J)",
    "0000001d Two Parts (1985) (A) (J)",
]

# The columns after the name of some entries: size, SHA-1, mapper.
EXPECTED_COLUMNS = {
    "0000001c": ["131072", "0733cd627467a866846e15caf1770a5594eaf4cc", "ascii8"],
    "0000001d": ["8192", "33536dac686b375ba13faf76a3baf2d6978904e0", ""],
    "00000002": ["8192", "", ""],
    "af99376f": ["", "", ""],
}

EXPECTED_REPORT_LINES = [
    "software entries read: 28",
    "used: 23",
    "left out: 5",
    "  duplicate CRC: 1 (again)",
    "  more than one ROM with a CRC: 1 (twochips)",
    "  no rom data area: 1 (kanjionly)",
    "  size outside 8192..525312: 2 (small big)",
    "name clashes resolved: 4",
    "added entries not brought in by the list: 3 (af99376f 3b8fdf44 381b3431)",
]

# The entries the generator adds of its own, wherever they sort.
EXTRA_LINES = [
    "af99376f Disk BASIC 1.0 (For HBD-F1 HB-F900 HB-F1XD HB-F1XDmk2) (1987) (Sony) (J)",
    "3b8fdf44 Kanji Rom - JIS 1st Class (For Jap. MSX-Write) (Ascii) (J)",
    "381b3431 MSX Bunsetsu Henkan Jisyo (FS-SR022)(1985) (National) (J)",
]


def write_list(folder, entries):
    path = os.path.join(folder, "list.xml")
    with open(path, "w", encoding="utf-8") as xml:
        xml.write('<?xml version="1.0"?>\n<softwarelist name="msx1_cart" description="MSX1 cartridges">\n')
        xml.writelines(entries)
        xml.write("</softwarelist>\n")
    return path


def run_generator(generator, list_path, output):
    return subprocess.run([sys.executable, generator, list_path, "-o", output],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def main(argv):
    reader = None
    if len(argv) == 3 and argv[1] == "--reader":
        reader = argv[2]
    elif len(argv) != 1:
        print("usage: check_make_known_roms.py path/to/make_known_roms.py [--reader path/to/ZarnMSX1]")
        return 1
    generator = argv[0]
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "table.txt")
        run = run_generator(generator, write_list(folder, ENTRIES), output)
        if run.returncode != 0:
            print("check_make_known_roms: the generator failed:\n" + run.stdout + run.stderr)
            return 1
        with open(output, "rb") as table:
            lines = table.read().decode("ascii").split("\n")
        if lines[-1] != "":
            faults.append("the table does not end in a line end")
        lines = lines[:-1]
        columns = {}
        for line in lines:
            fields = line.split("\t")
            if len(fields) != 4:
                faults.append("not four tab-separated columns: %r" % line)
            columns[line[:8]] = fields[1:]
        for crc, expected_columns in EXPECTED_COLUMNS.items():
            if columns.get(crc) != expected_columns:
                faults.append("columns of %s: got %r, expected %r" % (crc, columns.get(crc), expected_columns))
        lines = [line.split("\t")[0] for line in lines]
        listed = [line for line in lines if line not in EXTRA_LINES]
        for extra in EXTRA_LINES:
            if extra not in lines:
                faults.append("added entry missing: " + extra)
        expected = sorted_like_table(EXPECTED_NAMES)
        if listed != expected:
            faults.append("table differs:\n  got:\n    %s\n  expected:\n    %s"
                          % ("\n    ".join(listed), "\n    ".join(expected)))
        report = run.stdout.splitlines()
        for line in EXPECTED_REPORT_LINES:
            if line not in report:
                faults.append("report lacks %r; report was:\n%s" % (line, run.stdout))
        if reader:
            faults += reader_faults(reader, folder, listed)

        # A character no rule can map must stop the generator rather than reach the table.
        bad = run_generator(generator, write_list(folder, [
            software("hash", "Number #1 (Japan)", "1985", "A", one_rom(16384, "00000001"))]), output)
        if bad.returncode != 1 or "hash" not in bad.stderr:
            faults.append("an unmappable character was not refused (status %d): %s"
                          % (bad.returncode, bad.stderr))
        # So must a SHA-1 that is not one, rather than reach the table as a column.
        bad = run_generator(generator, write_list(folder, [
            software("badsha", "Bad Sha (Japan)", "1985", "A", one_rom(16384, "00000001", 'sha1="xyz"'))]), output)
        if bad.returncode != 1 or "badsha" not in bad.stderr:
            faults.append("a malformed SHA-1 was not refused (status %d): %s" % (bad.returncode, bad.stderr))

    for fault in faults:
        print("check_make_known_roms: " + fault)
    if faults:
        return 1
    print("check_make_known_roms: all rules hold")
    return 0


def reader_faults(reader, folder, table_lines):
    """The program's names for the list of write_list(folder, ENTRIES), from the MESS export
    that keeps names whole ("cccccccc= Name | ..."), against the generator's table lines."""
    run = subprocess.run([reader, "mxxxcxxxxxx", "--dat", os.path.join(folder, "list.xml")], cwd=folder,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode != 0:
        return ["the reader failed (status %d):\n%s" % (run.returncode, out)]
    names = {}
    for line in out.splitlines():
        if len(line) > 10 and line[8:10] == "= " and " | " in line:
            names[line[:8]] = line[10:line.index(" | ")]
    faults = []
    for line in table_lines:
        crc, name = line[:8], line[9:]
        if names.get(crc) != name:
            faults.append("the reader names %s %r, the generator %r" % (crc, names.get(crc), name))
    return faults


def sorted_like_table(lines):
    """The table order, written out independently of the generator's own comparison."""
    def key(line):
        # End of name above every character: a proper prefix sorts after the longer name.
        return line[9:].lower() + "\x7f"
    return sorted(lines, key=key)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
