#!/usr/bin/env python3
"""Kills rename, move and inplace runs at random moments and counts what they leave.

Each trial makes a fresh collection of known images (CRC-32s forged to entries of
romdata/known_roms.txt, a few of them present twice so that MSX1Dupes is used), starts the
program in it with one of the three words, kills it with SIGKILL after a random delay
within the time an uninterrupted run takes, and runs the same words again to their end.
Then it counts, over the collection, the folders its MSX1Ren and MSX1Dupes links lead to
and the program's folder:

  lost       images whose bytes now exist fewer times than before
  twice      images whose bytes now exist more times than before
  temporary  files of the program's temporary names (".zarn-new-", ".zarn-move-", ".zarn-pack-",
             "{Zarn}", the journal "ZarnMSX1.moves", ".zarn-run-lock"), and files over
             there whose bytes are no image's (partial copies)

With --across, MSX1Ren and MSX1Dupes are links to folders on another file system
(--other, /dev/shm by default), so that every move is a copy. The probe takes minutes for
a few thousand trials and is not part of the test suite.

  tools/kill_probe.py --program build/ZarnMSX1 --trials 2000 [--across] [--seed 1]
"""

import argparse
import hashlib
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

WORDS = (["rename"], ["move"], ["inplace"])
SIZES = (16384, 32768, 65536, 131072, 262144)
TEMPORARY_MARKS = (".zarn-new-", ".zarn-move-", ".zarn-pack-", "{Zarn}", ".zarn-run-lock")
OUTPUT_NAMES = ("MSX1Have.txt", "MSX1Miss.txt", "MSX1DupesG.txt", "MSX1DupesL.txt", "ZarnMSX1.db")


def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    return table


TABLE = crc_table()
TOP_BYTE = {entry >> 24: index for index, entry in enumerate(TABLE)}


def step_back(register, byte):
    index = TOP_BYTE[register >> 24]
    return (((register ^ TABLE[index]) << 8) & 0xFFFFFFFF) | (index ^ byte)


def forged(body, target):
    """`body` followed by four bytes that make its CRC-32 `target`."""
    before = zlib.crc32(body) ^ 0xFFFFFFFF
    register = target ^ 0xFFFFFFFF
    for _ in range(4):
        register = step_back(register, 0)
    patch = register ^ before
    data = body + patch.to_bytes(4, "little")
    assert zlib.crc32(data) == target
    return data


def known_crcs(source_dir):
    crcs = []
    with open(os.path.join(source_dir, "romdata", "known_roms.txt"), encoding="utf-8") as table:
        for line in table:
            if len(line) > 8:
                crcs.append(int(line[:8], 16))
    return crcs


def make_collection(root, rng, crcs):
    """Writes the images; answers {sha1: count} of what was written."""
    counts = {}
    entries = rng.sample(range(len(crcs)), 12)
    for number, entry in enumerate(entries):
        size = rng.choice(SIZES)
        body = b"AB" + rng.randbytes(size - 6)
        data = forged(body, crcs[entry])
        copies = 2 if number < 3 else 1
        for copy in range(copies):
            name = "img%02d%s.%s" % (number, "b" if copy else "", rng.choice(("rom", "ROM", "mx1")))
            with open(os.path.join(root, name), "wb") as out:
                out.write(data)
            key = hashlib.sha1(data).hexdigest()
            counts[key] = counts.get(key, 0) + 1
    return counts


def walk_files(*roots):
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                yield folder, name


def count_outcome(original, roots):
    now = {}
    temporary = 0
    for folder, name in walk_files(*roots):
        path = os.path.join(folder, name)
        if any(mark in name for mark in TEMPORARY_MARKS) or name == "ZarnMSX1.moves":
            temporary += 1
            continue
        if name in OUTPUT_NAMES or name == "ZarnMSX1":
            continue
        with open(path, "rb") as f:
            key = hashlib.sha1(f.read()).hexdigest()
        if key in original:
            now[key] = now.get(key, 0) + 1
        else:
            temporary += 1  # bytes that are no image's: a partial copy
    lost = sum(max(0, count - now.get(key, 0)) for key, count in original.items())
    twice = sum(max(0, now.get(key, 0) - count) for key, count in original.items())
    return lost, twice, temporary


class Trial:
    def __init__(self, program, base, other_base, across, rng, crcs):
        self.top = tempfile.mkdtemp(prefix="zarn-kill-", dir=base)
        self.collection = os.path.join(self.top, "collection")
        self.program_dir = os.path.join(self.top, "program")
        os.mkdir(self.collection)
        os.mkdir(self.program_dir)
        self.program = os.path.join(self.program_dir, "ZarnMSX1")
        shutil.copy2(program, self.program)
        self.other = []
        if across:
            for name in ("MSX1Ren", "MSX1Dupes"):
                there = tempfile.mkdtemp(prefix="zarn-kill-", dir=other_base)
                os.symlink(there, os.path.join(self.collection, name))
                self.other.append(there)
        self.original = make_collection(self.collection, rng, crcs)

    def run(self, words, kill_after=None):
        process = subprocess.Popen([self.program] + words, cwd=self.collection, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if kill_after is not None:
            time.sleep(kill_after)
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
        process.wait()
        return process.returncode

    def outcome(self):
        return count_outcome(self.original, [self.collection, self.program_dir] + self.other)

    def remove(self):
        for there in self.other:
            shutil.rmtree(there, ignore_errors=True)
        shutil.rmtree(self.top, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--trials", type=int, default=2000)
    parser.add_argument("--across", action="store_true", help="MSX1Ren and MSX1Dupes on another file system")
    parser.add_argument("--other", default="/dev/shm", help="a folder on another file system")
    parser.add_argument("--base", default=None, help="where the collections are made (default: the temp folder)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    source_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    crcs = known_crcs(source_dir)

    # How long an uninterrupted run of each word takes here: the kills fall within it.
    durations = {}
    for words in WORDS:
        times = []
        for _ in range(5):
            trial = Trial(args.program, args.base, args.other, args.across, rng, crcs)
            start = time.monotonic()
            trial.run(words)
            times.append(time.monotonic() - start)
            trial.remove()
        durations[words[0]] = statistics.median(times)

    totals = {"lost": 0, "twice": 0, "temporary": 0, "killed": 0, "trials": 0}
    troubled = 0
    for number in range(args.trials):
        words = rng.choice(WORDS)
        trial = Trial(args.program, args.base, args.other, args.across, rng, crcs)
        status = trial.run(words, kill_after=rng.uniform(0, durations[words[0]] * 1.1))
        totals["killed"] += status == -signal.SIGKILL
        trial.run(words)
        lost, twice, temporary = trial.outcome()
        totals["lost"] += lost
        totals["twice"] += twice
        totals["temporary"] += temporary
        totals["trials"] += 1
        if lost or twice or temporary:
            troubled += 1
            if troubled <= 5:
                print("trial %d (%s): lost %d, twice %d, temporary %d, in %s"
                      % (number, words[0], lost, twice, temporary, trial.top), file=sys.stderr)
                continue  # kept for a look
        trial.remove()
    print("trials %(trials)d (killed before their end: %(killed)d)" % totals)
    print("uninterrupted run: " + ", ".join("%s %.1f ms" % (w, d * 1000) for w, d in durations.items()))
    print("images lost: %(lost)d, left twice: %(twice)d, temporary files left: %(temporary)d" % totals)
    return 1 if totals["lost"] or totals["twice"] or totals["temporary"] else 0


if __name__ == "__main__":
    sys.exit(main())
