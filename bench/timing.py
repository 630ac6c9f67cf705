"""Whole-process timing: a command of ours beside a peer on the same input,
run alternately in one session, reported as the ratio of median wall times."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import bounded_commands  # noqa: E402,F401  (a bound on every command started)


def wall_time(command, setup=None):
    if setup:
        setup()
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def compare(name, ours, peer, runs=7, setup=None, target=None):
    """Runs `ours` and `peer` alternately `runs` times (after one warm-up each)
    and prints both medians and the ratio ours / peer."""
    wall_time(ours, setup)
    wall_time(peer, setup)
    mine, theirs = [], []
    for _ in range(runs):
        mine.append(wall_time(ours, setup))
        theirs.append(wall_time(peer, setup))
    a, b = statistics.median(mine), statistics.median(theirs)
    verdict = ""
    if target is not None:
        verdict = "  (target <= %.2f: %s)" % (target, "met" if a / b <= target else "NOT met")
    print("%-44s ours %8.1f ms   peer %8.1f ms   ratio %.3f%s" % (name, a * 1e3, b * 1e3, a / b, verdict))
    return a / b


def build_dir():
    return os.environ.get("BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "build"))


def scratch_dir(name):
    path = os.path.join(os.environ.get("BENCH_DIR", "/tmp/pagefold-bench"), name)
    os.makedirs(path, exist_ok=True)
    return path
