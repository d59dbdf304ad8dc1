#!/usr/bin/env python3
"""Speed of a scan of solid RAR chains against the same members packed one by one.

    rar_chain_ratios.py ZARNMSX1 MAKE_RAR_CHAINS [--rounds N] [--counts 16,64]

MAKE_RAR_CHAINS (a build target of the tests) writes, for each count N, a folder with one
archive whose N members of 64 KiB form one solid chain and a folder with the same members
each packed on its own. `ZarnMSX1 scan quiet` runs over both, interleaved, order rotated
every round; the median of the round-by-round ratios solid / plain is printed. A ratio of
1.0 means a solid chain costs no more than separate members: each member decoded once.
These machines are shared and noisy: read the ratio, never the times.
"""
import argparse, os, shutil, subprocess, tempfile

from interleaved_runs import interleaved, timed


def scan(exe, folder):
    for name in os.listdir(folder):
        if name.endswith(".txt"):
            os.remove(os.path.join(folder, name))
    return timed([exe, "scan", "quiet"], folder)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("make_rar_chains")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--counts", default="16,64")
    a = ap.parse_args()
    counts = [int(c) for c in a.counts.split(",")]
    work = tempfile.mkdtemp(prefix="zarn-rar-bench-")
    try:
        subprocess.run([a.make_rar_chains, work] + [str(c) for c in counts], check=True)
        progdir = os.path.join(work, "prog")
        os.makedirs(progdir)
        exe = os.path.join(progdir, "ZarnMSX1")
        shutil.copy2(a.binary, exe)
        for count in counts:
            solid, plain = (os.path.join(work, "%s%d" % (kind, count)) for kind in ("solid", "plain"))
            solid_ms, plain_ms, median, least = interleaved(lambda: scan(exe, solid), lambda: scan(exe, plain),
                                                            a.rounds)
            print("rar N=%-3d solid %7.1f ms  plain %7.1f ms  ratio median %.2f  min %.2f"
                  % (count, solid_ms, plain_ms, median, least))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
