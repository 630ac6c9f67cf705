#!/usr/bin/env python3
"""The real album under Xvfb for many turns (500 by default): clicks, keys and
drags by xdotool, automatic mode on for a while, the resident memory sampled at
the start and at the end. Not part of make check (it takes minutes):

    BUILD_DIR=build /usr/bin/python3 tests/e2e/soak_real.py [TURNS]
"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Album, XServer, split_picture  # noqa: E402

WINDOW = (173, 116)


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    turns = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    x = XServer()
    colours = [(230, 30, 30), (30, 200, 30), (30, 30, 230), (230, 230, 30), (230, 30, 230), (30, 230, 230)]
    pictures = [split_picture(colours[i % 6], colours[(i + 2) % 6], (1600, 1200)) for i in range(60)]
    album = Album(x, pictures, "Soak")
    try:
        process = album.start()
        album.album_window()
        time.sleep(0.5)
        rng = random.Random(12)
        start = resident_kb(process.pid)
        samples = [start]
        for turn in range(1, turns + 1):
            action = rng.random()
            if action < 0.5:
                album.click(WINDOW[0] + rng.randrange(20, 650), WINDOW[1] + rng.randrange(20, 500))
            elif action < 0.8:
                album.xdotool("mousemove", WINDOW[0] + 300, WINDOW[1] + 300)
                album.key(rng.choice(["space", "Right", "Return", "a"]))
            else:
                # A left drag that ends where it began: one turn, the window back in place.
                album.xdotool("mousemove", WINDOW[0] + 100, WINDOW[1] + 100, "mousedown", "1")
                album.xdotool("mousemove_relative", "--", "15", "10")
                album.xdotool("mousemove_relative", "--", "-15", "-10")
                album.xdotool("mouseup", "1")
            time.sleep(rng.choice([0.05, 0.2, 0.7]))
            if turn % 100 == 0:
                samples.append(resident_kb(process.pid))
                print("turn %d: resident %d kB" % (turn, samples[-1]), flush=True)
        end = resident_kb(process.pid)
        errors = album.errors()
        print("start %d kB, end %d kB, growth %d kB; process %s; error reports: %d" %
              (start, end, end - start, "running" if process.poll() is None else "ended", errors.count("error")))
    finally:
        album.close()
        x.stop()


if __name__ == "__main__":
    main()
