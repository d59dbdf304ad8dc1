"""Two runs timed side by side, for the speed scripts in tools/ (rar_chain_ratios.py,
verify_ratios.py).

Both runs of a pair see the same machine state: they take turns, the order rotated every
round, after one warm-up round (page cache and binary) that is not counted. These machines
are shared and noisy: read the ratios, never the times.
"""
import statistics, subprocess, time


def timed(cmd, cwd):
    """Seconds that `cmd` took in `cwd`, its output dropped; fails when it fails."""
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def interleaved(first, second, rounds):
    """Calls `first()` and `second()` (each answers seconds) once a round; answers their
    medians in milliseconds, the median of the round-by-round ratios first / second and
    the smallest one."""
    first_t, second_t, ratios = [], [], []
    for r in range(rounds + 1):
        order = [(0, first), (1, second)] if r % 2 == 0 else [(1, second), (0, first)]
        got = {tag: run() for tag, run in order}
        if r == 0:
            continue
        first_t.append(got[0])
        second_t.append(got[1])
        ratios.append(got[0] / got[1])
    return (1000 * statistics.median(first_t), 1000 * statistics.median(second_t),
            statistics.median(ratios), min(ratios))
