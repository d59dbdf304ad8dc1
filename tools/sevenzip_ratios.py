#!/usr/bin/env python3
"""Speed of 7z archives as ratios, each pair measured side by side in one run.

    sevenzip_ratios.py ZARNMSX1 [--rounds N] [--count N]

Writes, in a temporary folder, N images of 16 KiB that start with "AB" and whose CRC-32s
are forged to the first N of the table's CRCs (romdata/known_roms.txt), and packs them
  - one per 7z archive (7-Zip's defaults) and one per ZIP archive (deflated);
  - all 64 first ones in one solid 7z block, and each of them in a 7z of its own.
Then it times, interleaved and with the order rotated every round:
  list:   `ZarnMSX1 list quiet` over the 7z archives / over the ZIP archives
          (known stored CRCs: nothing is decoded in either);
  scan:   `ZarnMSX1 scan quiet` over the 7z archives / `7z t` over the same archives
          (Debian's p7zip-full; both decode every member and check its CRC);
  solid:  `ZarnMSX1 scan quiet` over the solid block / over its 64 separate archives.
and prints the median of the round-by-round ratios. These machines are shared and noisy:
read the ratios, never the times.
"""
import argparse, os, random, shutil, subprocess, sys, tempfile, zipfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from interleaved_runs import interleaved, timed
POLY = 0xEDB88320
TABLE = []
for i in range(256):
    c = i
    for _ in range(8):
        c = (c >> 1) ^ POLY if c & 1 else c >> 1
    TABLE.append(c)
TOP_BYTE = {TABLE[i] >> 24: i for i in range(256)}


def forged(data, target, pos):
    """data with its bytes pos..pos+3 set so that its CRC-32 is target."""
    data = bytearray(data)
    data[pos:pos + 4] = b"\0\0\0\0"
    state = zlib.crc32(bytes(data[:pos])) ^ 0xFFFFFFFF
    c = target ^ 0xFFFFFFFF
    for b in reversed(bytes(data[pos + 4:])):
        i = TOP_BYTE[c >> 24]
        c = ((c ^ TABLE[i]) << 8 | (i ^ b)) & 0xFFFFFFFF
    # c: the register wanted after the four bytes; undo their four table steps.
    indexes = []
    for _ in range(4):
        i = TOP_BYTE[c >> 24]
        indexes.append(i)
        c = ((c ^ TABLE[i]) << 8) & 0xFFFFFFFF
    # The steps, forwards, take index = (register ^ byte) & 0xFF.
    reg = state
    for k, i in enumerate(reversed(indexes)):
        data[pos + k] = (reg ^ i) & 0xFF
        reg = (reg >> 8) ^ TABLE[i]
    assert zlib.crc32(bytes(data)) == target
    return bytes(data)


def known_crcs(count):
    crcs = []
    with open(os.path.join(HERE, "..", "romdata", "known_roms.txt"), encoding="utf-8") as f:
        for line in f:
            crc = int(line.split(" ", 1)[0], 16)
            if crc not in crcs:
                crcs.append(crc)
            if len(crcs) == count:
                break
    return crcs


def write_collections(work, count):
    rng = random.Random(7)
    images = os.path.join(work, "images")
    os.makedirs(images)
    names = []
    for n, crc in enumerate(known_crcs(count)):
        # Half random, half runs: members that compress as real images do.
        body = bytes(rng.getrandbits(8) for _ in range(8192)) + bytes([n & 0xFF]) * 8190
        name = "game%04d.rom" % n
        with open(os.path.join(images, name), "wb") as f:
            f.write(forged(b"AB" + body, crc, 16))
        names.append(name)
    folders = {k: os.path.join(work, k) for k in ("7z", "zip", "solid", "plain64")}
    for folder in folders.values():
        os.makedirs(folder)
    for n, name in enumerate(names):
        src = os.path.join(images, name)
        stem = name[:-4]
        subprocess.run(["7z", "a", "-bd", "-y", os.path.join(folders["7z"], stem + ".7z"), src],
                       check=True, stdout=subprocess.DEVNULL)
        with zipfile.ZipFile(os.path.join(folders["zip"], stem + ".zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.write(src, name)
        if n < 64:
            shutil.copy(os.path.join(folders["7z"], stem + ".7z"), folders["plain64"])
    subprocess.run(["7z", "a", "-bd", "-y", os.path.join(folders["solid"], "all.7z")] +
                   [os.path.join(images, name) for name in names[:64]], check=True, stdout=subprocess.DEVNULL)
    return folders


def cleaned_run(cmd, cwd):
    """One timed run, after removing the lists (*.txt) an earlier run left in `cwd`."""
    for name in os.listdir(cwd):
        if name.endswith(".txt"):
            os.remove(os.path.join(cwd, name))
    return timed(cmd, cwd)


def pair(title, ours, other, rounds):
    ours_ms, other_ms, median, least = interleaved(lambda: cleaned_run(*ours), lambda: cleaned_run(*other), rounds)
    print("7z %-6s ours %7.1f ms  other %7.1f ms  ratio median %.2f  min %.2f"
          % (title, ours_ms, other_ms, median, least))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--count", type=int, default=500)
    a = ap.parse_args()
    if shutil.which("7z") is None:
        sys.exit("sevenzip_ratios.py needs Debian's p7zip-full (7z)")
    work = tempfile.mkdtemp(prefix="zarn-7z-bench-")
    try:
        folders = write_collections(work, max(a.count, 64))
        progdir = os.path.join(work, "prog")
        os.makedirs(progdir)
        exe = os.path.join(progdir, "ZarnMSX1")
        shutil.copy2(a.binary, exe)
        pair("list", ([exe, "list", "quiet"], folders["7z"]), ([exe, "list", "quiet"], folders["zip"]), a.rounds)
        pair("scan", ([exe, "scan", "quiet"], folders["7z"]),
             (["7z", "t", "-bd", "-an", "-ai!*.7z"], folders["7z"]), a.rounds)
        pair("solid", ([exe, "scan", "quiet"], folders["solid"]), ([exe, "scan", "quiet"], folders["plain64"]),
             a.rounds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
