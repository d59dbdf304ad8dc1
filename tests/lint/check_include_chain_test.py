#!/usr/bin/env python3
"""The include-chain check itself, on tiny trees of its own: a tree that follows the chain
passes, and every way of breaking it fails with the file and line named."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_include_chain.py")


def run_check(files):
    """Writes `files` (path -> text) into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


GOOD = {
    "CMakeLists.txt": "set(ZARN_FOLDER_CHAIN common platform archive dat\n  run romdata config reports rename scan app)\n",
    "docs/STYLE.md": "    common ← platform ← archive ← dat ← run ← romdata ← config ← reports ← rename ← scan ← app\n",
    "common/text.h": "#pragma once\n#include <string>\n",
    "run/messages.h": '#pragma once\n#include "platform/file_stream.h"\n',
    "romdata/table.cpp": '#include "romdata/table.h"\n#include "run/messages.h"\n#include "common/text.h"\n',
    "app/main.cpp": '#include "scan/walk.h"\n#include "app/driver.h"\n',
}

# (case, files added to the good tree, text the report must hold)
BAD_CASES = [
    ("lower folder includes a higher one", {"romdata/have.cpp": '// x\n#include "config/patterns.h"\n'},
     'romdata/have.cpp:2: romdata/ may not include "config/patterns.h"'),
    ("nothing includes app", {"run/log.cpp": '#include "app/usage.h"\n'}, 'run/log.cpp:1: run/ may not include'),
    ("common depends on nothing", {"common/bytes.h": '#pragma once\n  #  include "platform/x.h"\n'},
     "common/bytes.h:2:"),
    ("include without a folder", {"scan/walk.cpp": '#include "walk.h"\n'}, 'scan/walk.cpp:1: "walk.h" names no folder'),
    ("unknown folder", {"rename/x.cpp": '#include "tools/y.h"\n'}, 'rename/x.cpp:1: "tools/y.h" names no folder'),
    ("the style guide lost the chain", {"docs/STYLE.md": "# How this code is written\n"}, "docs/STYLE.md:"),
    ("the build lists another chain", {"CMakeLists.txt": "set(ZARN_FOLDER_CHAIN common run platform)\n"},
     "CMakeLists.txt: ZARN_FOLDER_CHAIN"),
]


def main():
    failures = []
    good = run_check(GOOD)
    if good.returncode != 0:
        failures.append(f"a tree that follows the chain failed:\n{good.stdout}")
    for case, extra, expected in BAD_CASES:
        result = run_check({**GOOD, **extra})
        if result.returncode == 0 or expected not in result.stdout:
            failures.append(f"{case}: expected a failure naming {expected!r}, got {result.returncode}:\n{result.stdout}")
    if failures:
        print("\n".join(failures))
        return 1
    print("the include-chain check passes a good tree and fails every bad one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
