#!/usr/bin/env python3
"""Build romdata/known_roms.txt, the data set of the built-in table of known MSX1 cartridge images.

Usage:
    python3 tools/make_known_roms.py [SOFTWARE_LIST] [-o OUTPUT]

SOFTWARE_LIST defaults to the MSX1 cartridge software list of Debian's mame-data package,
/usr/share/games/mame/hash/msx1_cart.xml (licence CC0-1.0, stated at the top of that file).
OUTPUT defaults to romdata/known_roms.txt beside this script's folder.

The output holds one entry a line, "cccccccc Name<TAB>size<TAB>sha1<TAB>mapper": eight
lower-case hexadecimal digits of the CRC-32, one blank, the canonical name, then three columns
after tabs: the ROM's size in bytes (decimal), its SHA-1 (40 lower-case hexadecimal digits) and
the cartridge's mapper (the value of its part's "slot" feature, where the list gives one).
A column the list has nothing for is empty; the entries added below have only CRC and name.
Tabs never occur in names, so a reader that wants only "cccccccc Name" cuts at the first tab.
LF line ends, no header and no blank lines.

Which software entries are used: those whose data area named "rom" holds exactly one ROM that
carries a CRC (mirror "reload" pieces without a CRC of their own do not count) and whose size
lies within 8,192 to 525,312 bytes, the window the program accepts for an image. The others
are left out and counted by reason.

Names: title, "(year)", "(publisher)", "(region)", remark groups, then the tags run together
after one blank ("[a1]", "[a2][b1]", ...). docs/known_roms.md describes every rule; the
tables below are their source. The program holds a C++ copy of them (dat/softlist_names.cpp)
to name the entries of a software list read with --dat; tests hold the two equal (the
reasons for two copies are in docs/STYLE.md), so a rule changed here must change there.

Order: names compared with ASCII letters folded to lower case; when one is a proper prefix of
the other the longer name comes first (so "X [a1]" stands directly before "X"); otherwise byte
order of the folded names decides. That is the order of plain byte comparison in which the end
of a name counts as greater than every character.

Uniqueness: names become file names, also on file systems that ignore letter case, so two
names that differ only in case count as a clash. A clash gives the later entry (in list order)
the next free "[aN]" tag after its own; a CRC met a second time keeps only its first entry.

Exits with status 1 and a message when the list cannot be read or a name would hold a
character outside the permitted set (so a new, unforeseen spelling never slips through).
"""

import argparse
import collections
import functools
import os
import re
import sys
import xml.etree.ElementTree as ET

DEFAULT_SOFTWARE_LIST = "/usr/share/games/mame/hash/msx1_cart.xml"
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "romdata", "known_roms.txt")

# The image sizes the program accepts; an entry outside them could never be identified.
MIN_IMAGE_SIZE = 8192
MAX_IMAGE_SIZE = 525312

# Characters a name may hold: letters, digits, the blank and ! & ' ( ) , - . [ ]
NAME_PATTERN = re.compile(r"^[A-Za-z0-9 !&'(),.\[\]-]+$")

# Region words of the descriptions and the codes the names carry. "Bra" is the list's short
# form of Brazil. Several regions of one image are joined by "-", e.g. "(E-J)".
REGION_CODES = {
    "Japan": "J",
    "Europe": "E",
    "Korea": "K",
    "Arab": "A",
    "Brazil": "B",
    "Bra": "B",
    "Spain": "S",
    "Netherlands": "Nl",
    "Belgium": "Be",
    "Argentina": "Ar",
    "Poland": "Pl",
    "UK": "UK",
}

# Remark words of the descriptions that stay as a parenthesised group of their own.
REMARK_WORDS = {"prototype", "demo", "older", "cracked"}

# The few non-ASCII spellings of the list, transliterated as whole words.
TRANSLITERATIONS = {
    "\u03b1Roid": "Alpha Roid",          # alpha sign + Roid
    "\u03b1Squadron": "Alpha Squadron",
    "M\u00e4rchen": "Marchen",
    "Nausica\u00e4": "Nausicaa",
    "HOT\u30fbB": "Hot-B",              # katakana middle dot
    "Telem\u00e1tica": "Telematica",
}

# Punctuation of the list that names may not hold, in the order applied.
PUNCTUATION_REPLACEMENTS = [
    (re.compile(r"(\d)\""), r"\1in"),    # 3.5" floppy drive -> 3.5in
    (re.compile(r"\s*:\s+"), " - "),     # title: subtitle -> title - subtitle
    (re.compile(r"\s*[~/]\s*"), " - "),  # co-publishers and regional pairs
    (re.compile(r"\s*\+\s*"), " & "),    # controller + drive
    (re.compile(r"[*_]"), "-"),          # Q*bert, C_So!
    (re.compile(r"\?"), ""),             # doubt marks: Who?, Konami?
]

# Images the program must know that the rule above does not bring in: absent from the list,
# or held there only as one chip of a multi-chip cartridge.
EXTRA_ENTRIES = [
    ("af99376f", "Disk BASIC 1.0 (For HBD-F1 HB-F900 HB-F1XD HB-F1XDmk2) (1987) (Sony) (J)"),
    ("3b8fdf44", "Kanji Rom - JIS 1st Class (For Jap. MSX-Write) (Ascii) (J)"),
    ("381b3431", "MSX Bunsetsu Henkan Jisyo (FS-SR022)(1985) (National) (J)"),
]

UNKNOWN_PUBLISHER = "<unknown>"


class BadNameText(Exception):
    """A text of the list that cannot go into the table (a name, a SHA-1 or a mapper)."""


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Build the known-ROM table from the MSX1 cartridge software list.")
    parser.add_argument("software_list", nargs="?", default=DEFAULT_SOFTWARE_LIST,
                        help="software list XML (default: %(default)s)")
    parser.add_argument("-o", "--output", default=DEFAULT_OUTPUT,
                        help="table to write (default: romdata/known_roms.txt)")
    return parser.parse_args(argv)


# What the further columns of an entry hold: (size, sha1, mapper), each a text, "" for none.
SHA1_PATTERN = re.compile(r"[0-9a-f]{40}")
MAPPER_PATTERN = re.compile(r"[a-z0-9_]+")


def rom_facts(size, rom, part):
    """The further columns of a used entry; a SHA-1 or mapper of unexpected form is refused."""
    sha1 = (rom.get("sha1") or "").strip().lower()
    if sha1 and not SHA1_PATTERN.fullmatch(sha1):
        raise BadNameText("malformed SHA-1 %r" % sha1)
    mapper = ""
    for feature in part.findall("feature"):
        if feature.get("name") == "slot":
            mapper = (feature.get("value") or "").strip()
    if mapper and not MAPPER_PATTERN.fullmatch(mapper):
        raise BadNameText("unexpected mapper %r" % mapper)
    return (str(size), sha1, mapper)


def pick_rom(software):
    """Returns ((crc, size, rom element, its part), None) for a usable entry, else (None, reason)."""
    areas = [(part, area) for part in software.findall("part") for area in part.findall("dataarea")
             if area.get("name") == "rom"]
    if not areas:
        return None, "no rom data area"
    roms = [(part, rom) for part, area in areas for rom in area.findall("rom") if rom.get("crc")]
    if not roms:
        return None, "no ROM with a CRC"
    if len(roms) > 1:
        return None, "more than one ROM with a CRC"
    part, rom = roms[0]
    crc = rom.get("crc").strip().lower()
    if not re.fullmatch(r"[0-9a-f]{8}", crc):
        return None, "malformed CRC"
    try:
        size = int(rom.get("size", ""), 0)
    except ValueError:
        return None, "malformed size"
    if size < MIN_IMAGE_SIZE or size > MAX_IMAGE_SIZE:
        return None, "size outside 8192..525312"
    return (crc, size, rom, part), None


def clean_text(text):
    """Turns a title, remark or publisher of the list into name characters, or raises BadNameText."""
    for word, ascii_word in TRANSLITERATIONS.items():
        text = text.replace(word, ascii_word)
    for pattern, replacement in PUNCTUATION_REPLACEMENTS:
        text = pattern.sub(replacement, text)
    text = " ".join(text.split())
    if not text or not NAME_PATTERN.match(text):
        raise BadNameText("cannot form a name from %r" % text)
    return text


def move_leading_article(title):
    """'The Black Onyx II - Search...' -> 'Black Onyx II, The - Search...' so titles sort by their word."""
    if not title.startswith("The "):
        return title
    rest = title[4:]
    if " - " in rest:
        main, sub = rest.split(" - ", 1)
        return "%s, The - %s" % (main, sub)
    return rest + ", The"


def clean_year(year):
    """'1986' stays; a doubtful '1984?' becomes '1984'; unknown digits '198?', '19??' become 'x'."""
    year = (year or "").strip()
    if re.fullmatch(r"\d{4}\?", year):
        year = year[:4]
    year = year.replace("?", "x")
    if year and not re.fullmatch(r"[0-9x]{4}", year):
        raise BadNameText("unexpected year %r" % year)
    return year


def classify_item(item, publisher):
    """Reads one comma-separated word of a description group.

    Returns ("region", [codes]), ("alt", n), ("bad", n), ("hack", 1), ("remark", text),
    ("same", None) for a repetition of the publisher, or None when the word is not recognised.
    """
    word = item.strip().rstrip("?").strip()
    parts = word.split("/")
    if all(part in REGION_CODES for part in parts):
        return "region", [REGION_CODES[part] for part in parts]
    match = re.fullmatch(r"alt(?: (\d+))?", word)
    if match:
        return "alt", int(match.group(1) or 1)
    match = re.fullmatch(r"bad(?: (\d+))?", word)
    if match:
        return "bad", int(match.group(1) or 1)
    if word in ("hacked", "hack"):
        return "hack", 1
    match = re.fullmatch(r"(?:v|version )(\d[0-9A-Za-z.]*)", word)
    if match:
        return "remark", "v" + match.group(1)
    if word in REMARK_WORDS:
        return "remark", word
    if publisher and word.lower() == publisher.rstrip("?").strip().lower():
        return "same", None
    return None


def split_description(description, publisher):
    """Splits a description into its title, the groups that belong to the title and its status words.

    "Nemesis (Europe) ~ Gradius (Japan) (alt)" names one image under two regional titles: the
    first title is kept and the regions of both are gathered.
    Returns (title, title_groups, regions, remarks, alt, bad, hack).
    """
    segments = description.split(" ~ ")
    title = ""
    title_groups = []
    regions, remarks = [], []
    alt = bad = hack = 0
    for index, segment in enumerate(segments):
        groups = []
        segment = segment.strip()
        while True:
            match = re.search(r"\s*\(([^()]*)\)$", segment)
            if not match:
                break
            groups.insert(0, match.group(1))
            segment = segment[:match.start()].rstrip()
        if index == 0:
            title = segment
        for group in groups:
            readings = [classify_item(item, publisher) for item in group.split(",")]
            if any(reading is None for reading in readings):
                if index == 0:
                    title_groups.append(group)
                continue
            for kind, value in readings:
                if kind == "region":
                    regions.extend(code for code in value if code not in regions)
                elif kind == "remark":
                    remarks.append(value)
                elif kind == "alt":
                    alt = value
                elif kind == "bad":
                    bad = value
                elif kind == "hack":
                    hack = value
    return title, title_groups, regions, remarks, alt, bad, hack


# The pieces of one name, kept apart so that a clash can be solved by another [aN] tag.
# head: title ... remark groups, without the tags; alt, bad, hack: tag numbers, 0 for none.
EntryParts = collections.namedtuple("EntryParts", "head alt bad hack")


def format_name(parts, alt=None):
    """The name of an entry; alt, when given, replaces the entry's own [aN] number."""
    alt = parts.alt if alt is None else alt
    tags = ""
    if alt:
        tags += "[a%d]" % alt
    if parts.bad:
        tags += "[b%d]" % parts.bad
    if parts.hack:
        tags += "[h%d]" % parts.hack
    return parts.head + (" " + tags if tags else "")


def make_entry_parts(software, rom):
    description = software.findtext("description", "").strip()
    publisher = software.findtext("publisher", "").strip()
    title, title_groups, regions, remarks, alt, bad, hack = split_description(description, publisher)
    if rom.get("status") == "baddump":
        bad = max(bad, 1)

    pieces = [move_leading_article(clean_text(title))]
    pieces += ["(%s)" % clean_text(group) for group in title_groups]
    year = clean_year(software.findtext("year"))
    if year:
        pieces.append("(%s)" % year)
    if publisher == UNKNOWN_PUBLISHER or not publisher:
        pieces.append("(Unknown)")
    else:
        pieces.append("(%s)" % clean_text(publisher))
    if regions:
        pieces.append("(%s)" % "-".join(regions))
    pieces += ["(%s)" % clean_text(remark) for remark in remarks]
    return EntryParts(" ".join(pieces), alt, bad, hack)


def fold(name):
    """ASCII letters to lower case; nothing else changes."""
    return name.translate(str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"))


def compare_names(a, b):
    """The table order: see the module comment."""
    fa, fb = fold(a), fold(b)
    if fa == fb:
        return (a > b) - (a < b)
    if fb.startswith(fa):
        return 1
    if fa.startswith(fb):
        return -1
    return (fa > fb) - (fa < fb)


def build_table(root):
    """Returns (entries, report) where entries are (crc, name, facts) in table order; facts are
    the texts of the further columns (size, sha1, mapper)."""
    softwares = root.findall("software")
    left_out = {}
    duplicates = []
    clashes = []
    by_crc = {}
    used_folded = set()
    entries = []

    def add(crc, parts, origin, facts):
        name = format_name(parts)
        if fold(name) in used_folded:
            n = parts.alt + 1
            while fold(format_name(parts, n)) in used_folded:
                n += 1
            clashes.append((origin, name, format_name(parts, n)))
            name = format_name(parts, n)
        used_folded.add(fold(name))
        by_crc[crc] = name
        entries.append((crc, name, facts))

    used = 0
    for software in softwares:
        picked, reason = pick_rom(software)
        if picked is None:
            left_out.setdefault(reason, []).append(software.get("name"))
            continue
        crc, size, rom, part = picked
        if crc in by_crc:
            left_out.setdefault("duplicate CRC", []).append(software.get("name"))
            duplicates.append((crc, software.get("name"), by_crc[crc]))
            continue
        try:
            parts = make_entry_parts(software, rom)
            facts = rom_facts(size, rom, part)
        except BadNameText as error:
            raise BadNameText("software %s: %s" % (software.get("name"), error))
        add(crc, parts, software.get("name"), facts)
        used += 1

    added = []
    for crc, name in EXTRA_ENTRIES:
        if crc in by_crc:
            continue
        if not NAME_PATTERN.match(name):
            raise BadNameText("extra entry %s: invalid name %r" % (crc, name))
        add(crc, EntryParts(name, 0, 0, 0), crc, ("", "", ""))
        added.append(crc)

    entries.sort(key=functools.cmp_to_key(lambda x, y: compare_names(x[1], y[1])))
    report = {
        "read": len(softwares),
        "used": used,
        "left_out": left_out,
        "duplicates": duplicates,
        "clashes": clashes,
        "added": added,
    }
    return entries, report


def main(argv):
    arguments = parse_arguments(argv)
    try:
        root = ET.parse(arguments.software_list).getroot()
    except (OSError, ET.ParseError) as error:
        print("make_known_roms: cannot read %s: %s" % (arguments.software_list, error), file=sys.stderr)
        return 1
    try:
        entries, report = build_table(root)
    except BadNameText as error:
        print("make_known_roms: %s" % error, file=sys.stderr)
        return 1

    try:
        with open(arguments.output, "w", encoding="ascii", newline="\n") as output:
            for crc, name, facts in entries:
                output.write("%s %s\t%s\n" % (crc, name, "\t".join(facts)))
    except OSError as error:
        print("make_known_roms: cannot write %s: %s" % (arguments.output, error), file=sys.stderr)
        return 1

    left_total = sum(len(names) for names in report["left_out"].values())
    print("software entries read: %d" % report["read"])
    print("used: %d" % report["used"])
    print("left out: %d" % left_total)
    for reason, names in sorted(report["left_out"].items()):
        print("  %s: %d (%s)" % (reason, len(names), " ".join(names)))
    for crc, software, kept in report["duplicates"]:
        print("  duplicate CRC %s in %s, kept \"%s\"" % (crc, software, kept))
    print("name clashes resolved: %d" % len(report["clashes"]))
    for origin, old, new in report["clashes"]:
        print("  %s: \"%s\" -> \"%s\"" % (origin, old, new))
    print("added entries not brought in by the list: %d%s" %
          (len(report["added"]), (" (" + " ".join(report["added"]) + ")") if report["added"] else ""))
    print("wrote %d entries to %s" % (len(entries), os.path.normpath(arguments.output)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
