#!/usr/bin/env python3
"""Speed of --torrentzip against floor programs, as ratios measured side by side.

    torrentzip_ratios.py ZARNMSX1 [--rounds N] [--images N]

pack   `ZarnMSX1 rename quiet nodb --torrentzip` over N loose 32 KiB images with known
       CRCs  vs  tools/torrentzip_floor.c over a copy of the same images (read, CRC-32,
       deflate at level 9 with the same settings, write, flush, remove the source).
check  `ZarnMSX1 list nodb quiet --torrentzip` over the N TorrentZip archives the pack
       made  vs  `ZarnMSX1 list nodb quiet` over the same archives.
Wall and CPU (user + system) ratios are printed. Each round packs fresh copies, interleaved, order rotated every round; the first round is
a warm-up. The median of the round-by-round ratios is printed. The images come from the
shared bench's make_collection.py ($ZARN_SHARED_BENCH, default ../shared/bench).
These machines are shared and noisy: read the ratios, never the times.
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, cwd):
    """Wall time and CPU time (user + system) of one run."""
    start = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(p.pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def fresh_copy(source, dest):
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(source, dest)


def report(title, ours, floor):
    """Wall and CPU ratios: every file is flushed to the device, so the wall time carries
    the disk's waits, which the CPU time leaves out."""
    for kind, at in (("wall", 0), ("cpu", 1)):
        o = [t[at] for t in ours]
        f = [t[at] for t in floor]
        ratios = [a / b for a, b in zip(o, f) if b > 0]
        print("%-6s %-4s ours %7.1f ms  floor %7.1f ms  ratio median %.2f  min %.2f"
              % (title, kind, 1000 * statistics.median(o), 1000 * statistics.median(f),
                 statistics.median(ratios), min(ratios)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--images", type=int, default=1000)
    a = ap.parse_args()
    bench = os.environ.get("ZARN_SHARED_BENCH", os.path.join(HERE, "..", "..", "shared", "bench"))
    maker = os.path.join(bench, "make_collection.py")
    if not os.path.exists(maker):
        print("no shared bench at %s (set ZARN_SHARED_BENCH): torrentzip ratios left out" % bench,
              file=sys.stderr)
        return
    work = tempfile.mkdtemp(prefix="zarn-torrentzip-bench-")
    try:
        subprocess.run([sys.executable, maker, os.path.join(work, "made"), "--loose", str(a.images)],
                       check=True, stdout=subprocess.DEVNULL)
        images = os.path.join(work, "made", "loose")
        floor = os.path.join(work, "torrentzip_floor")
        subprocess.run(["cc", "-O2", "-o", floor, os.path.join(HERE, "torrentzip_floor.c"), "-lz"], check=True)
        progdir = os.path.join(work, "prog")
        os.makedirs(progdir)
        exe = os.path.join(progdir, os.path.basename(a.binary))
        shutil.copy2(a.binary, exe)
        ours_dir, floor_dir = os.path.join(work, "ours"), os.path.join(work, "floor")
        pack_ours, pack_floor, check_ours, check_list = [], [], [], []
        for r in range(a.rounds + 1):
            fresh_copy(images, ours_dir)
            fresh_copy(images, floor_dir)
            runs = [("o", [exe, "rename", "quiet", "nodb", "--torrentzip"], ours_dir),
                    ("f", [floor], floor_dir)]
            if r % 2:
                runs.reverse()
            got = {tag: timed(cmd, cwd) for tag, cmd, cwd in runs}
            packed = os.path.join(ours_dir, "MSX1Ren")
            checks = [("c", [exe, "list", "nodb", "quiet", "--torrentzip"]), ("l", [exe, "list", "nodb", "quiet"])]
            if r % 2:
                checks.reverse()
            for tag, cmd in checks:
                got[tag] = timed(cmd, packed)
            if r == 0:
                continue  # warm-up: page cache and binary
            pack_ours.append(got["o"])
            pack_floor.append(got["f"])
            check_ours.append(got["c"])
            check_list.append(got["l"])
        report("pack", pack_ours, pack_floor)
        report("check", check_ours, check_list)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
