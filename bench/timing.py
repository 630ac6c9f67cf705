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


def sample_album(folder, name, size, progressive_every_other, build, viewer_build):
    """An album of 12 painted pictures of `size` ("WxH"), every other one
    progressive if asked, made by `viewer_build`'s maker; the pictures are
    painted once and kept in `folder`."""
    path = os.path.join(folder, name)
    pictures = []
    for seed in range(1, 13):
        picture = os.path.join(folder, "%s%02d.jpg" % (name, seed))
        if not os.path.exists(picture):
            scene = ["landscape", "city", "flowers", "lights"][seed % 4]
            command = [os.path.join(build, "pagefold-sample"), "-o", picture, "--scene", scene, "--size", size,
                       "--seed", str(seed), "--quality", "92"]
            if progressive_every_other and seed % 2 == 0:
                command.append("--progressive")
            subprocess.run(command, check=True)
        pictures.append(picture)
    subprocess.run([os.path.join(viewer_build, "pagefold-make"), "-q", "-o", path, "--viewer",
                    os.path.join(viewer_build, "pagefold")] + pictures, check=True)
    return path


def album_environment(display):
    """A private home, temporary and runtime folder for an album under test,
    and the environment that points at them: (home, env)."""
    import tempfile
    home = tempfile.mkdtemp(prefix="pagefold-bench.")
    for sub in ("tmp", "runtime"):
        os.makedirs(os.path.join(home, sub), mode=0o700)
    env = dict(os.environ, DISPLAY=display, TMPDIR=os.path.join(home, "tmp"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"), HOME=home, GSETTINGS_BACKEND="memory",
               NO_AT_BRIDGE="1")
    env.pop("WAYLAND_DISPLAY", None)
    return home, env
