"""Helpers for the end-to-end tests: a private X server (Xvfb), albums made
with pagefold-make, the album run as a user runs it, and screenshots."""
import io
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import bounded_commands  # noqa: F401  (a bound on every command started)
from PIL import Image

# Every wait below is bounded; the bounds stretch this much for a machine
# busy with other work (a sanitizer build beside the tests, say).
WAIT_STRETCH = 3

BUILD_DIR = os.path.abspath(os.environ.get("BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build")))
VIEWER = os.path.join(BUILD_DIR, "pagefold")
MAKER = os.path.join(BUILD_DIR, "pagefold-make")


class XServer:
    """Xvfb on a display number it picks itself, 1024 x 768 x 24 unless
    another `size` is asked for."""

    def __init__(self, size="1024x768"):
        read, write = os.pipe()
        self.log = tempfile.NamedTemporaryFile(prefix="pagefold-xvfb.", suffix=".log", delete=False)
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        os.unlink(self.log.name)

    def state(self):
        """A line on the server, for a failure's message."""
        with open(self.log.name, errors="replace") as f:
            log = f.read()[-600:]
        probe = subprocess.run(["xdpyinfo", "-display", self.display], capture_output=True, text=True)
        sockets = os.listdir("/tmp/.X11-unix") if os.path.isdir("/tmp/.X11-unix") else "no /tmp/.X11-unix"
        return "Xvfb %s, %s: %r; xdpyinfo: %s %r; sockets %s" % (
            self.display, "running" if self.process.poll() is None else "ended with %s" % self.process.poll(), log,
            probe.returncode, probe.stderr[-200:], sockets)


class Album:
    """An album made from pictures and run in a private environment (its own
    temporary folder and runtime folder, so tests never share a token)."""

    def __init__(self, x, pictures, title="Holiday"):
        self.x = x
        self.home = tempfile.mkdtemp(prefix="pagefold-e2e.")
        for folder in ("tmp", "runtime"):
            os.makedirs(os.path.join(self.home, folder), mode=0o700)
        names = []
        for i, picture in enumerate(pictures):
            name = os.path.join(self.home, "picture%d.jpg" % i)
            if isinstance(picture, bytes):
                with open(name, "wb") as f:
                    f.write(picture)
            else:
                picture.save(name, quality=95, subsampling=0)
            names.append(name)
        self.title = title
        self.path = os.path.join(self.home, title + ".album")
        subprocess.run([MAKER, "-o", self.path] + names, check=True)
        # GTK keeps the file chooser's settings in memory here: a test
        # machine has no session bus for dconf.
        self.env = dict(os.environ, DISPLAY=x.display, TMPDIR=os.path.join(self.home, "tmp"),
                        XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"), HOME=self.home,
                        GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.processes = []
        self.launches = 0

    @property
    def copy_path(self):
        return os.path.join(self.home, "tmp", "pagefold-%d" % os.geteuid(), "tmp.pic")

    def start(self, *prefix):
        """Starts the album (behind `prefix`, a command that shows it);
        what it writes to stderr goes to errors(n), n counting the starts
        from 0."""
        return self._launch(list(prefix))[1]

    def start_many(self, count):
        """Starts `count` albums at once. A start that cannot reach the
        display is not started again: the test sees it fail."""
        return [self._launch()[1] for _ in range(count)]

    def _launch(self, prefix=()):
        n = self.launches
        self.launches += 1
        with open(self.errors_path(n), "wb") as errors:
            process = subprocess.Popen(list(prefix) + [self.path], env=self.env, stdout=subprocess.DEVNULL, stderr=errors,
                                       start_new_session=True)
        process.errors_index = n
        self.processes.append(process)
        return n, process

    def errors_path(self, n):
        return os.path.join(self.home, "stderr-%d.txt" % n)

    def errors(self, n=None):
        """What a start wrote to stderr: the first start's by default, or the
        one numbered `n`, or that of a process."""
        if n is None:
            n = self.processes[0].errors_index if self.processes else 0
        elif not isinstance(n, int):
            n = n.errors_index
        with open(self.errors_path(n), encoding="utf-8", errors="replace") as f:
            return f.read()

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    # --- X ---------------------------------------------------------------------
    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True, text=True)

    def windows(self, name=None):
        """Mapped windows named exactly `name` (default: the title), as
        (id, x, y, width, height)."""
        found = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % (self.title if name is None else name))
        result = []
        for window in found.stdout.split():
            info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
            fields = {}
            for line in info.splitlines():
                if ":" in line:
                    key, _, value = line.strip().partition(":")
                    fields[key] = value.strip()
            try:
                result.append((window, int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                               int(fields["Width"]), int(fields["Height"])))
            except (KeyError, ValueError):
                pass
        return result

    def album_window(self, timeout=10):
        """Waits for the 677 x 535 album window and returns its position."""
        deadline = time.time() + timeout * WAIT_STRETCH
        while time.time() < deadline:
            for window in self.windows():
                if window[3:] == (677, 535):
                    return window
            time.sleep(0.1)
        states = [p.poll() for p in self.processes]
        all_windows = self.xdotool("search", "--name", ".").stdout.split()
        raise AssertionError("the album window did not appear; processes %s; windows named %s: %s; stderr: %r" % (
            states, self.title, self.windows(), self.errors(self.processes[-1])[-500:]) +
            "; all windows: %s; %s" % ([(w, self.xdotool("getwindowname", w).stdout.strip()) for w in all_windows][:20],
                                      self.x.state()))

    def wait_for(self, predicate, timeout=10, what="condition"):
        deadline = time.time() + timeout * WAIT_STRETCH
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what)

    def screenshot(self):
        png = subprocess.run(["import", "-window", "root", "png:-"], env=self.env, capture_output=True, check=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB")

    def focus(self, window):
        """Waits until `window` has the keyboard focus, giving it the focus
        as a window manager would when its own request was not granted."""
        def focused():
            return self.xdotool("getwindowfocus").stdout.strip() == str(window)
        deadline = time.time() + 2 * WAIT_STRETCH
        while time.time() < deadline and not focused():
            time.sleep(0.1)
        if not focused():
            self.xdotool("windowfocus", "--sync", window)
        self.wait_for(focused, 5, "the focus on window %s" % window)
        time.sleep(0.3)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def open_menu(self, x, y):
        """Right-clicks at (x, y) and waits until the popup menu is mapped
        there (a window larger than 100 x 80 with its corner at the pointer),
        so that the keys that follow reach the menu."""
        self.click(x, y, 3)
        def mapped():
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout
            for width, height, left, top in re.findall(r"\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", tree):
                if int(width) > 100 and int(height) > 80 and abs(int(left) - x) <= 6 and abs(int(top) - y) <= 6:
                    return True
            return False
        self.wait_for(mapped, 5, "the popup menu at (%d, %d)" % (x, y))

    def key(self, *keys):
        self.xdotool("key", *keys)


def close_to(pixel, colour, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def split_picture(left, right, size=(64, 48)):
    """A picture whose left half is `left` and right half `right`."""
    picture = Image.new("RGB", size, left)
    picture.paste(Image.new("RGB", (size[0] // 2, size[1]), right), (size[0] // 2, 0))
    return picture


def slow_picture(size=8000):
    """The bytes of a gray picture that takes a second or more to decode: a
    progressive file whose eighteen scans each carry real data for every
    block (within what the viewer accepts of a photograph)."""
    scans = ["0: 0 0 0 1;"]
    bands = [(1, 5), (6, 14), (15, 27), (28, 63)]
    scans += ["0: %d %d 0 3;" % band for band in bands]
    for low in (3, 2, 1):
        scans += ["0: %d %d %d %d;" % (first, last, low, low - 1) for first, last in bands]
    scans.append("0: 0 0 1 0;")
    folder = tempfile.mkdtemp(prefix="pagefold-slow.")
    try:
        with open(os.path.join(folder, "scans.txt"), "w") as f:
            f.write("\n".join(scans) + "\n")
        Image.effect_noise((size // 4, size // 4), 60).resize((size, size), Image.BICUBIC).save(
            os.path.join(folder, "noise.pgm"))
        return subprocess.run(["cjpeg", "-grayscale", "-quality", "92", "-scans", os.path.join(folder, "scans.txt"),
                               os.path.join(folder, "noise.pgm")], capture_output=True, check=True).stdout
    finally:
        shutil.rmtree(folder, ignore_errors=True)
