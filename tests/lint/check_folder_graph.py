#!/usr/bin/env python3
"""Fails when the program's code uses a folder its folder may not use.

Each folder of the program names the folders it builds on, and may use those and, through
them, whatever they may use; nothing else. GRAPH below is that table. It is written the same
in two more places, and this check fails when either differs from it:
  - docs/STYLE.md, as the block under its line "folder      builds on";
  - the top CMakeLists.txt, as ZARN_FOLDERS and one ZARN_USES_<folder> per folder, from
    which each folder's library is linked. No folder's own CMakeLists.txt links a folder
    library (that would widen the table behind its back).
Then it reads every `#include "..."` of the program's sources (not the tests) and names the
file and line of each include of a folder the includer may not use, or of no folder at all.

Usage: check_folder_graph.py <source root>
"""
import pathlib
import re
import sys

# folder -> the folders it builds on. Every folder comes after the folders it names.
GRAPH = {
    "common": [],
    "platform": ["common"],
    "archive": ["platform"],
    "dat": ["platform"],
    "run": ["platform"],
    "romdata": ["dat", "run"],
    "config": ["run"],
    "reports": ["romdata", "config"],
    "rename": ["romdata", "config", "archive"],
    "scan": ["archive", "rename"],
    "app": ["scan", "reports"],
}

STYLE_HEADING = re.compile(r"^\s*folder\s+builds on\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CMAKE_SET = re.compile(r"^\s*set\((ZARN_FOLDERS|ZARN_USES_\w+)\b([^)]*)\)", re.MULTILINE)
FOLDER_LINK = re.compile(r"target_link_libraries\(\s*(\S+)([^)]*)\)")


def may_use(graph):
    """folder -> every folder it may include: itself, what it builds on, and theirs."""
    allowed = {}
    for folder, uses in graph.items():
        allowed[folder] = {folder}
        for used in uses:
            allowed[folder] |= allowed.get(used, {used})
    return allowed


def graph_problems(graph):
    problems = []
    seen = []
    for folder, uses in graph.items():
        for used in uses:
            if used not in seen:
                problems.append(f"{folder}/ builds on {used}/, which does not come before it")
        seen.append(folder)
    return problems


def style_graph(text):
    """The table of docs/STYLE.md as a dict, or None when it has none."""
    lines = text.splitlines()
    for start, line in enumerate(lines):
        if STYLE_HEADING.match(line):
            graph = {}
            for row in lines[start + 1:]:
                words = row.split()
                if not words:
                    break
                graph[words[0]] = [word for word in words[1:] if word != "-"]
            return graph
    return None


def cmake_graph(text):
    """ZARN_FOLDERS and ZARN_USES_<folder> of the top CMakeLists.txt as a dict, or None."""
    values = {name: value.split() for name, value in CMAKE_SET.findall(text)}
    if "ZARN_FOLDERS" not in values:
        return None
    return {folder: values.get(f"ZARN_USES_{folder}", []) for folder in values["ZARN_FOLDERS"]}


def same_table(written, graph):
    """Equal rows in the same order (a folder must come after the folders it names)."""
    return written is not None and list(written.items()) == list(graph.items())


def describe(graph):
    return "; ".join(f"{folder}: {' '.join(uses) or '-'}" for folder, uses in graph.items())


def table_problems(root):
    problems = graph_problems(GRAPH)
    style = root / "docs" / "STYLE.md"
    if style.exists():
        written = style_graph(style.read_text(encoding="utf-8"))
        if not same_table(written, GRAPH):
            problems.append(f"docs/STYLE.md: its table under \"folder  builds on\" is not "
                            f"{describe(GRAPH)} (it reads {describe(written) if written else 'nothing'})")
    cmake = root / "CMakeLists.txt"
    if cmake.exists():
        written = cmake_graph(cmake.read_text(encoding="utf-8"))
        if not same_table(written, GRAPH):
            problems.append(f"CMakeLists.txt: ZARN_FOLDERS and ZARN_USES_<folder> are not "
                            f"{describe(GRAPH)} (they read {describe(written) if written else 'nothing'})")
    libraries = {f"zarn_{folder}" for folder in GRAPH}
    for folder in GRAPH:
        for path in sorted((root / folder).rglob("CMakeLists.txt")):
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in FOLDER_LINK.finditer(text):
                linked = [word for word in match.group(2).split() if word in libraries]
                if match.group(1) in libraries and linked:
                    number = text.count("\n", 0, match.start()) + 1
                    problems.append(f"{path.relative_to(root)}:{number}: links {' '.join(linked)}; "
                                    f"only the top CMakeLists.txt links folder libraries, from its table")
    return problems


def include_problems(root):
    problems = []
    allowed = may_use(GRAPH)
    for folder in GRAPH:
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
                if "/" not in target or target_folder not in GRAPH:
                    problems.append(f'{where}: "{target}" names no folder of the program')
                elif target_folder not in allowed[folder]:
                    problems.append(f'{where}: {folder}/ may not include "{target}" '
                                    f"({folder}/ may use {' '.join(sorted(allowed[folder] - {folder})) or 'no folder'})")
    return problems


def check(root):
    return table_problems(root) + include_problems(root)


def main():
    problems = check(pathlib.Path(sys.argv[1]))
    if problems:
        print(f"Against the folder table ({describe(GRAPH)}):")
        print("\n".join(problems))
        return 1
    print(f"every include follows the folder table ({describe(GRAPH)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
