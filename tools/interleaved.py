"""Two commands timed side by side, for the tools that print speed as ratios.

Each round runs both, the order rotated every round so that both see the same machine
state; the first round only warms the page cache and the binaries. These machines are
shared and noisy: read the ratios, never the times.
"""
import os, statistics, subprocess, time


def timed(cmd, cwd):
    """Seconds one run of `cmd` in `cwd` takes, after removing the lists (*.txt) an earlier
    run left there."""
    for name in os.listdir(cwd):
        if name.endswith(".txt"):
            os.remove(os.path.join(cwd, name))
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def interleaved(first, second, rounds):
    """Runs `first` and `second` ((cmd, cwd) each) for `rounds` rounds after a warm-up;
    answers (median ratio first/second, smallest ratio, median first, median second)."""
    ratios, a_t, b_t = [], [], []
    for r in range(rounds + 1):
        sides = [("a", first), ("b", second)] if r % 2 == 0 else [("b", second), ("a", first)]
        got = {tag: timed(cmd, cwd) for tag, (cmd, cwd) in sides}
        if r == 0:
            continue
        ratios.append(got["a"] / got["b"])
        a_t.append(got["a"])
        b_t.append(got["b"])
    return statistics.median(ratios), min(ratios), statistics.median(a_t), statistics.median(b_t)
