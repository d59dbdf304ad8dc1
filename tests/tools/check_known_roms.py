#!/usr/bin/env python3
"""Checks the committed known-ROM table romdata/known_roms.txt.

Usage:
    check_known_roms.py TABLE [--generator make_known_roms.py] [--software-list XML]

Checks, each reported with the offending line numbers:
- every line is "cccccccc Name<TAB>size<TAB>sha1<TAB>mapper" with the permitted name
  characters, a decimal size inside the image window, a SHA-1 of 40 lower-case hexadecimal
  digits and a mapper of lower-case letters, digits and "_" (each column may be empty, but
  size and SHA-1 come together), LF line ends, no blank lines, no blank at the start or end of a name and no two blanks in a row (names become
  file names, and Windows drops a trailing blank);
- parentheses and brackets of every name balance without nesting (the audits flag others);
- the order: ASCII-case-folded names, a proper prefix after the longer name, else byte order;
- no CRC twice, no name twice (letter case ignored, as file systems often do);
- the CRCs that other parts of the program and its tests rely on are all present, and the
  entries added by hand carry no size, SHA-1 or mapper.
With --generator, and when the software list exists, the generator is run into a temporary
file and its output must equal TABLE byte for byte; without the list that part is skipped with
a message. Exit status 0 when every check passes, 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

LINE_PATTERN = re.compile(r"^([0-9a-f]{8}) ([A-Za-z0-9 !&'(),.\[\]-]+)\t([0-9]*)\t([0-9a-f]{40})?\t([a-z0-9_]*)$")

# The sizes the program accepts as an image.
MIN_IMAGE_SIZE = 8192
MAX_IMAGE_SIZE = 525312

# Entries the program's own tests and documents name.
REQUIRED_CRCS = ["4e20d256", "f83d4b0d", "0c989ad1", "af99376f", "3b8fdf44", "381b3431", "64283863"]
# The entries the generator adds of its own; the list gives nothing more about them.
ADDED_CRCS = ["af99376f", "3b8fdf44", "381b3431"]

DEFAULT_SOFTWARE_LIST = "/usr/share/games/mame/hash/msx1_cart.xml"


def fold(name):
    return name.translate(str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"))


def in_order(a, b):
    """True when name a may stand before name b."""
    fa, fb = fold(a), fold(b)
    if fa == fb:
        return a <= b
    if fb.startswith(fa):
        return False
    if fa.startswith(fb):
        return True
    return fa < fb


def groups_balance(name):
    """Every ( closes with ) and every [ with ], with no group inside another."""
    open_char = None
    for char in name:
        if char in "([":
            if open_char:
                return False
            open_char = char
        elif char in ")]":
            if open_char != {")": "(", "]": "["}[char]:
                return False
            open_char = None
    return open_char is None


def check_table(data):
    """Returns the list of faults found in the table's bytes."""
    faults = []
    if b"\r" in data:
        faults.append("CR characters: line ends must be LF")
    if not data.endswith(b"\n"):
        faults.append("the last line has no line end")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError as error:
        return faults + ["non-ASCII byte at offset %d" % error.start]
    lines = text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")

    crcs, names = {}, {}
    previous = None
    for number, line in enumerate(lines, 1):
        match = LINE_PATTERN.match(line)
        if not match:
            faults.append("line %d: malformed: %r" % (number, line))
            previous = None
            continue
        crc, name, size, sha1, mapper = match.groups()
        if bool(size) != bool(sha1):
            faults.append("line %d: size and SHA-1 must both be given or both be empty" % number)
        if size and not MIN_IMAGE_SIZE <= int(size) <= MAX_IMAGE_SIZE:
            faults.append("line %d: size %s outside the image window" % (number, size))
        if crc in ADDED_CRCS and (size or sha1 or mapper):
            faults.append("line %d: an added entry carries facts the list does not give" % number)
        if name != name.strip() or "  " in name:
            faults.append("line %d: stray blanks in the name: %r" % (number, name))
        if not groups_balance(name):
            faults.append("line %d: unbalanced or nested groups: %r" % (number, name))
        if crc in crcs:
            faults.append("line %d: CRC %s already on line %d" % (number, crc, crcs[crc]))
        crcs.setdefault(crc, number)
        if fold(name) in names:
            faults.append("line %d: name already on line %d: %r" % (number, names[fold(name)], name))
        names.setdefault(fold(name), number)
        if previous is not None and not in_order(previous, name):
            faults.append("line %d: out of order after line %d: %r" % (number, number - 1, name))
        previous = name

    for crc in REQUIRED_CRCS:
        if crc not in crcs:
            faults.append("required CRC %s is missing" % crc)
    return faults


def check_generator(table_data, generator, software_list):
    """Runs the generator into a temporary file; returns the faults (none when it matches)."""
    if not os.path.isfile(software_list):
        print("check_known_roms: %s absent, generator comparison skipped" % software_list)
        return []
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "known_roms.txt")
        run = subprocess.run([sys.executable, generator, software_list, "-o", output],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            return ["the generator failed (status %d):\n%s" % (run.returncode, run.stdout)]
        with open(output, "rb") as generated:
            if generated.read() != table_data:
                return ["the committed table differs from the generator's output; "
                        "run python3 tools/make_known_roms.py and commit the result"]
    print("check_known_roms: the committed table matches the generator's output")
    return []


def main(argv):
    parser = argparse.ArgumentParser(description="Check the known-ROM table.")
    parser.add_argument("table")
    parser.add_argument("--generator")
    parser.add_argument("--software-list", default=DEFAULT_SOFTWARE_LIST)
    arguments = parser.parse_args(argv)

    try:
        with open(arguments.table, "rb") as table:
            data = table.read()
    except OSError as error:
        print("check_known_roms: cannot read %s: %s" % (arguments.table, error))
        return 1
    faults = check_table(data)
    if arguments.generator:
        faults += check_generator(data, arguments.generator, arguments.software_list)
    for fault in faults:
        print("check_known_roms: " + fault)
    if faults:
        return 1
    print("check_known_roms: %d entries, all checks passed" % data.count(b"\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
