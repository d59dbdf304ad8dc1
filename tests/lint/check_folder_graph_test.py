#!/usr/bin/env python3
"""The folder-table check itself, on tiny trees of its own: a tree that follows the table
passes, and every way of breaking it fails with the file and line named."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_folder_graph.py")
sys.dont_write_bytecode = True  # a read-only source tree stays clean
sys.path.insert(0, str(CHECK.parent))
from check_folder_graph import GRAPH  # noqa: E402


def run_check(files):
    """Writes `files` (path -> text) into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def style_table(graph):
    rows = "".join(f"    {folder:<11} {' '.join(uses) or '-'}\n" for folder, uses in graph.items())
    return f"# How this code is written\n\n    folder      builds on\n{rows}\nMore text.\n"


def cmake_table(graph):
    lines = [f"set(ZARN_FOLDERS {' '.join(graph)})"]
    lines += [f"set(ZARN_USES_{folder}{''.join(' ' + used for used in uses)})" for folder, uses in graph.items()]
    return "\n".join(lines) + "\n"


def with_uses(folder, uses):
    return {**GRAPH, folder: uses}


GOOD = {
    "CMakeLists.txt": cmake_table(GRAPH),
    "docs/STYLE.md": style_table(GRAPH),
    "common/text.h": "#pragma once\n#include <string>\n",
    "run/messages.h": '#pragma once\n#include "platform/file_stream.h"\n#include "common/text.h"\n',
    "romdata/table.cpp": '#include "romdata/table.h"\n#include "run/messages.h"\n#include "dat/dat_reader.h"\n',
    "scan/walk.cpp": '#include "archive/zip/zip_reader.h"\n#include "config/pattern_match.h"\n'
                     '#include "romdata/table.h"\n',
    "app/main.cpp": '#include "scan/walk.h"\n#include "reports/audits.h"\n#include "app/driver.h"\n',
    "dat/CMakeLists.txt": "target_link_libraries(zarn_dat PUBLIC EXPAT::EXPAT)\n",
}

# (case, files put over the good tree, text the report must hold)
BAD_CASES = [
    ("a folder includes a peer on platform", {"run/names.cpp": '// x\n#include "archive/zip/zip_reader.h"\n'},
     'run/names.cpp:2: run/ may not include "archive/zip/zip_reader.h"'),
    ("run includes dat", {"run/names.cpp": '#include "dat/dat_writer.h"\n'}, 'run/names.cpp:1: run/ may not include'),
    ("rename includes its peer reports", {"rename/target.cpp": '#include "reports/audits.h"\n'},
     'rename/target.cpp:1: rename/ may not include "reports/audits.h"'),
    ("config includes romdata, beside it", {"config/pattern_match.cpp": '#include "romdata/known_rom_table.h"\n'},
     'config/pattern_match.cpp:1: config/ may not include'),
    ("a lower folder includes a higher one", {"romdata/have.cpp": '#include "scan/walk.h"\n'},
     'romdata/have.cpp:1: romdata/ may not include "scan/walk.h"'),
    ("nothing includes app", {"reports/x.cpp": '#include "app/usage.h"\n'}, 'reports/x.cpp:1: reports/ may not include'),
    ("common depends on nothing", {"common/bytes.h": '#pragma once\n  #  include "platform/x.h"\n'},
     "common/bytes.h:2:"),
    ("include without a folder", {"scan/walk.cpp": '#include "walk.h"\n'}, 'scan/walk.cpp:1: "walk.h" names no folder'),
    ("unknown folder", {"rename/x.cpp": '#include "tools/y.h"\n'}, 'rename/x.cpp:1: "tools/y.h" names no folder'),
    ("the style guide lost the table", {"docs/STYLE.md": "# How this code is written\n"}, "docs/STYLE.md:"),
    ("the style guide allows more", {"docs/STYLE.md": style_table(with_uses("run", ["platform", "dat"]))},
     "docs/STYLE.md:"),
    ("the build links more", {"CMakeLists.txt": cmake_table(with_uses("rename", ["romdata", "config", "reports"]))},
     "CMakeLists.txt: ZARN_FOLDERS"),
    ("the build lists the folders in another order",
     {"CMakeLists.txt": cmake_table(dict(reversed(list(GRAPH.items()))))}, "CMakeLists.txt: ZARN_FOLDERS"),
    ("the build lost a folder's row", {"CMakeLists.txt": cmake_table(GRAPH).replace("set(ZARN_USES_scan archive rename)\n", "")},
     "CMakeLists.txt: ZARN_FOLDERS"),
    ("a folder's own build links a folder library",
     {"archive/zip/CMakeLists.txt": "target_sources(zarn_archive PRIVATE a.cpp)\n\n"
                                    "target_link_libraries(zarn_archive PRIVATE zarn_dat)\n"},
     "archive/zip/CMakeLists.txt:3: links zarn_dat"),
]


def main():
    failures = []
    good = run_check(GOOD)
    if good.returncode != 0:
        failures.append(f"a tree that follows the table failed:\n{good.stdout}")
    for case, extra, expected in BAD_CASES:
        result = run_check({**GOOD, **extra})
        if result.returncode == 0 or expected not in result.stdout:
            failures.append(f"{case}: expected a failure naming {expected!r}, got {result.returncode}:\n{result.stdout}")
    if failures:
        print("\n".join(failures))
        return 1
    print("the folder-table check passes a good tree and fails every bad one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
