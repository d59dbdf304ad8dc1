#!/usr/bin/env python3
"""Fails when the program's code includes a header against the folder chain.

The program's folders stand in one line (docs/STYLE.md gives it at its top); a folder may
include headers of its own and of the folders to its left, never of a folder to its right.
This check reads every `#include "..."` of the program's sources (not the tests) and names
the file and line of each include that breaks the chain, or that names no folder of it.

Usage: check_include_chain.py <source root>
"""
import pathlib
import re
import sys

# Leftmost first; the same line is written at the top of docs/STYLE.md and as
# ZARN_FOLDER_CHAIN in the top CMakeLists.txt, and both are checked against this one.
CHAIN = ["common", "platform", "archive", "dat", "run", "romdata", "config", "reports", "rename", "scan", "app"]
CHAIN_LINE = " ← ".join(CHAIN)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(root):
    problems = []
    style = root / "docs" / "STYLE.md"
    if style.exists() and CHAIN_LINE not in style.read_text(encoding="utf-8"):
        problems.append(f"docs/STYLE.md: does not state the chain `{CHAIN_LINE}`")
    cmake = root / "CMakeLists.txt"
    if cmake.exists():
        listed = re.search(r"set\(ZARN_FOLDER_CHAIN([^)]*)\)", cmake.read_text(encoding="utf-8"))
        if not listed or listed.group(1).split() != CHAIN:
            problems.append(f"CMakeLists.txt: ZARN_FOLDER_CHAIN is not the chain {' '.join(CHAIN)}")
    for rank, folder in enumerate(CHAIN):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                target_folder = target.split("/", 1)[0]
                where = f"{path.relative_to(root)}:{number}"
                if "/" not in target or target_folder not in CHAIN:
                    problems.append(f'{where}: "{target}" names no folder of the chain')
                elif CHAIN.index(target_folder) > rank:
                    problems.append(f'{where}: {folder}/ may not include "{target}" '
                                    f"({target_folder}/ stands to its right)")
    return problems


def main():
    problems = check(pathlib.Path(sys.argv[1]))
    if problems:
        print(f"Includes against the folder chain {CHAIN_LINE}:")
        print("\n".join(problems))
        return 1
    print(f"every include follows the folder chain {CHAIN_LINE}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
