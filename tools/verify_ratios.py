#!/usr/bin/env python3
"""What --verify costs: each run with --verify against the same run without it.

    verify_ratios.py ZARNMSX1 [--rounds N]   (other words, for the shared bench, are ignored)

Runs over the shared bench's collection ($ZARN_BENCH_DIR, default /tmp/zarn-bench, made by
../shared/bench/ratios.py, which scripts/bench runs first):

  scan loose   `scan quiet`      over loose/      (1,000 loose 32 KiB images)
  scan zips    `scan quiet`      over msx1_cart/  (1,236 one-member deflated ZIPs)
  list loose   `list nodb quiet` over loose/
  list zips    `list nodb quiet` over msx1_cart/  (without --verify a list run reads no
                                                   member; with it every known one is inflated)

Each pair runs interleaved, order rotated every round, so both sides see the same machine
state; the median of the round-by-round ratios verify / plain is printed, and its minimum.
The known images' SHA-1s are computed whatever they turn out to be (the bench forges
only the CRCs), so the ratio is the whole cost of confirming them. These machines are
shared and noisy: read the ratios, never the times.
"""
import argparse, os, shutil, sys, tempfile

from interleaved_runs import interleaved, timed

BENCH = os.environ.get("ZARN_BENCH_DIR", "/tmp/zarn-bench")
CLEAN = ("MSX1Have.txt", "MSX1Miss.txt", "MSX1Scan.txt", "MSX1DupesG.txt", "MSX1DupesL.txt",
         "MSX1Msgs.txt", "Zarn_ZIP.txt", "Zarn_RAR.txt", "ZarnMSX1.db")
RUNS = [("scan loose", ["scan", "quiet"], "loose"), ("scan zips", ["scan", "quiet"], "msx1_cart"),
        ("list loose", ["list", "nodb", "quiet"], "loose"),
        ("list zips", ["list", "nodb", "quiet"], "msx1_cart")]


def clean(*folders):
    for folder in folders:
        for name in CLEAN:
            try:
                os.remove(os.path.join(folder, name))
            except FileNotFoundError:
                pass


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--rounds", type=int, default=9)
    a, _ = ap.parse_known_args()  # the shared bench's own words (--only) are not ours
    if not all(os.path.isdir(os.path.join(BENCH, sub)) for _, _, sub in RUNS):
        sys.exit("no bench collection in %s: run ../shared/bench/ratios.py once first" % BENCH)
    progdir = tempfile.mkdtemp(prefix="zarn-verify-bench-")
    try:
        exe = os.path.join(progdir, "ZarnMSX1")
        shutil.copy2(a.binary, exe)
        for title, words, sub in RUNS:
            cwd = os.path.join(BENCH, sub)
            plain, verify = [exe] + words, [exe] + words + ["--verify"]

            def run(cmd):
                clean(cwd, progdir)
                return timed(cmd, cwd)

            with_ms, without_ms, median, least = interleaved(lambda: run(verify), lambda: run(plain), a.rounds)
            print("verify %-10s with %7.1f ms  without %7.1f ms  ratio median %.2f  min %.2f"
                  % (title, with_ms, without_ms, median, least))
            clean(cwd)
    finally:
        shutil.rmtree(progdir, ignore_errors=True)


if __name__ == "__main__":
    main()
