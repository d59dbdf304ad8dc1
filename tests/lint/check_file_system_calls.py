#!/usr/bin/env python3
"""Fails when code outside platform/ calls the file system directly.

Every file-system operation of the program goes through the platform layer, so that a
Windows implementation can be put behind it and so that the no-replace rules of moves
cannot be bypassed by accident. This check scans the program's sources (not the tests)
for the C, POSIX and C++ library calls that touch files and directories.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # a read-only source tree stays clean
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from check_folder_graph import GRAPH  # noqa: E402  (the program's folders, in one table)

ROOT = pathlib.Path(sys.argv[1])
FOLDERS = [folder for folder in GRAPH if folder != "platform"]
FORBIDDEN = re.compile(
    r"\b(fopen|freopen|fdopen|opendir|readdir|closedir|chdir|getcwd|mkdir|rmdir|unlink|"
    r"renameat2?|link|symlink|readlink|lstat|fstat|stat|access|creat|gzopen|gzdopen)\s*\("
    r"|::rename\s*\(|(?<![.\w>])remove\s*\(|(?<![.\w>])open\s*\("
    r"|std::filesystem|<filesystem>|std::[io]?fstream|<fstream>"
)
# Lines may mention these words in comments; only code counts.
COMMENT = re.compile(r"//.*$")

problems = []
for folder in FOLDERS:
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            code = COMMENT.sub("", line)
            if FORBIDDEN.search(code):
                problems.append(f"{path.relative_to(ROOT)}:{number}: {line.strip()}")

if problems:
    print("File-system calls outside platform/:")
    print("\n".join(problems))
    sys.exit(1)
print("no file-system calls outside platform/")
