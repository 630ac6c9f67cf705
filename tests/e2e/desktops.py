"""The desktops the end-to-end matrix runs on, each on a private X server
(Xvfb) whose screen is read with ImageMagick and whose input comes from
xdotool: bare X, openbox, mutter (GNOME's window manager, compositing), and
weston (a Wayland compositor drawn into the X server) with the album on
Wayland itself or on Xwayland."""
import io
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import bounded_commands  # noqa: F401  (a bound on every command started)
from desktop import WAIT_STRETCH
from PIL import Image

from desktop import WAIT_STRETCH

SCREEN = (1024, 768)
# Weston's desktop: one colour, no panel, so that what is not the desktop is
# a window.
WESTON_BACKGROUND = (0x20, 0x40, 0x60)

KINDS = ["bare", "openbox", "mutter", "weston", "weston-xwayland"]

# What each desktop needs, and the package it comes in.
NEEDS = {
    "bare": [],
    "openbox": [("openbox", "openbox")],
    "mutter": [("mutter", "mutter"), ("dbus-run-session", "dbus-daemon")],
    "weston": [("weston", "weston")],
    "weston-xwayland": [("weston", "weston"), ("Xwayland", "xwayland")],
}


def missing(kind):
    """The packages a desktop needs that are not installed ([] when none)."""
    return [package for command, package in NEEDS[kind] if not shutil.which(command)]


class Desktop:
    """A desktop of one kind, started and ready. `env` is what a program
    started on it needs; `screen_display` the X server whose screen shows
    it and takes input."""

    def __init__(self, kind, size=SCREEN):
        self.kind = kind
        self.size = size
        self.pointer = (size[0] - 1, size[1] - 1)  # where the pointer is believed to be
        self.home = tempfile.mkdtemp(prefix="pagefold-desktop.")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.processes = []
        self.logs = []
        try:
            self.screen_display = self._start_x()
            self.env = self._start_desktop()
        except Exception:
            self.stop()
            raise

    # --- Starting -------------------------------------------------------------
    def _spawn(self, name, args, env):
        log = open(os.path.join(self.home, name + ".log"), "wb")
        self.logs.append(log)
        process = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.processes.append(process)
        return process

    def log(self, name):
        path = os.path.join(self.home, name + ".log")
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()[-1500:]

    def _start_x(self):
        read, write = os.pipe()
        log = open(os.path.join(self.home, "xvfb.log"), "wb")
        self.logs.append(log)
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
        self.processes.append(process)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start: " + self.log("xvfb"))
                number += chunk
        return ":" + number.decode().strip()

    def _base_env(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
                   HOME=self.home)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.screen_display
        return env

    def _wait(self, predicate, seconds, what):
        deadline = time.time() + seconds * WAIT_STRETCH
        while time.time() < deadline:
            if predicate():
                return
            if any(p.poll() is not None for p in self.processes):
                break
            time.sleep(0.1)
        raise RuntimeError("%s: %s did not happen; logs: %s" % (self.kind, what, {
            name: self.log(name) for name in ("xvfb", "wm", "weston")}))

    def _wm_running(self):
        probe = subprocess.run(["xprop", "-display", self.screen_display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True)
        return "window id" in probe.stdout

    def _start_desktop(self):
        env = self._base_env()
        if self.kind == "bare":
            return env
        if self.kind == "openbox":
            self._spawn("wm", ["openbox", "--sm-disable"], env)
            self._wait(self._wm_running, 10, "openbox taking the screen")
            return env
        if self.kind == "mutter":
            # GNOME's window manager and compositor, as it runs an X11 session.
            self._spawn("wm", ["dbus-run-session", "--", "mutter", "--x11", "--replace"], env)
            self._wait(self._wm_running, 20, "mutter taking the screen")
            time.sleep(1)  # its compositor starts just after it takes the screen
            return env
        # Weston, drawn into the X server's screen, which it fills.
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n%s\n[shell]\nbackground-color=0xff%02x%02x%02x\npanel-position=none\n"
                    "locking=false\nanimation=none\nstartup-animation=none\nclose-animation=none\n"
                    "focus-animation=none\n" % ((("xwayland=true" if self.kind == "weston-xwayland" else ""),)
                                                + WESTON_BACKGROUND))
        socket = "wayland-pagefold"
        self._spawn("weston", ["weston", "--backend=x11-backend.so", "--use-pixman", "--config=" + config,
                               "--socket=" + socket, "--width=%d" % self.size[0], "--height=%d" % self.size[1]]
                    + (["--xwayland"] if self.kind == "weston-xwayland" else []), env)
        self._wait(lambda: os.path.exists(os.path.join(self.runtime, socket)), 20, "weston's socket")
        self._wait(lambda: self.screenshot().getpixel((self.size[0] // 2, 10)) == WESTON_BACKGROUND, 20,
                   "weston's desktop on the screen")
        app = dict(env)
        if self.kind == "weston":
            app.pop("DISPLAY")
            app["WAYLAND_DISPLAY"] = socket
        else:
            found = []
            self._wait(lambda: found.append(re.search(r"xserver listening on display (:\d+)", self.log("weston")))
                       or found[-1], 20, "Xwayland's display")
            app["DISPLAY"] = found[-1].group(1)
        return app

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        for log in self.logs:
            log.close()
        shutil.rmtree(self.home, ignore_errors=True)

    # --- Where a program is native: Wayland has no window ids -----------------
    @property
    def wayland(self):
        return self.kind == "weston"

    @property
    def places_windows(self):
        """Whether a program may place its own window here."""
        return self.kind in ("bare", "openbox", "mutter")

    @property
    def focus_readable(self):
        """Whether the X focus names the window that gets the keys (weston's
        Xwayland keeps it to itself)."""
        return self.kind in ("bare", "openbox", "mutter")

    # --- The screen ----------------------------------------------------------
    def screenshot(self):
        png = subprocess.run(["import", "-display", self.screen_display, "-window", "root", "png:-"],
                             capture_output=True, check=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB")

    def x_windows(self, name):
        """Mapped windows named exactly `name` on the display the program
        uses, as (id, x, y, width, height); on Wayland none can be seen."""
        if self.wayland:
            return []
        display = self.env["DISPLAY"]
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                               env=dict(self.env, DISPLAY=display), capture_output=True, text=True)
        result = []
        for window in found.stdout.split():
            info = subprocess.run(["xwininfo", "-display", display, "-id", window], capture_output=True, text=True)
            fields = dict(line.strip().split(":", 1) for line in info.stdout.splitlines() if ":" in line)
            try:
                result.append((window, int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                               int(fields["Width"]), int(fields["Height"])))
            except (KeyError, ValueError):
                pass
        return result

    def x_state(self):
        """What a failure's message says of the X display: the window with
        the keyboard focus, and the windows mapped there larger than 50 x 20
        (a popup that took the keys shows among them)."""
        if self.wayland:
            return "(Wayland: no windows to list)"
        display = self.env["DISPLAY"]
        focus = self._xdotool("getwindowfocus").stdout.strip()
        tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True,
                              text=True).stdout
        shown = []
        for window, name, width, height, x, y in re.findall(
                r"(0x[0-9a-f]+) (\"[^\"]*\"|\(has no name\)).*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", tree):
            if int(width) > 50 and int(height) > 20:
                shown.append("%s %s %sx%s+%s+%s" % (window, name, width, height, x, y))
        return "focus on %s; windows: %s" % (focus, "; ".join(shown[:20]))

    def x_popup_near(self, point, distance=6):
        """A mapped window of the program's X display (a popup menu, say)
        larger than 100 x 80 whose top-left corner is within `distance` of
        `point`, as (x, y, x + width, y + height), or None."""
        tree = subprocess.run(["xwininfo", "-display", self.env["DISPLAY"], "-root", "-tree"], capture_output=True,
                              text=True).stdout
        for width, height, x, y in re.findall(r"\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", tree):
            width, height, x, y = int(width), int(height), int(x), int(y)
            if width > 100 and height > 80 and abs(x - point[0]) <= distance and abs(y - point[1]) <= distance:
                return (x, y, x + width, y + height)
        return None

    def windows_on_screen(self, shot=None):
        """On weston: the bounding box (x, y, width, height) of everything
        that is not the desktop's background, the pointer excepted."""
        shot = shot or self.screenshot()
        pointer = self.pointer
        mask = _difference_mask(shot, Image.new("RGB", shot.size, WESTON_BACKGROUND))
        # The pointer's own picture is no window.
        mask.paste(0, (pointer[0] - 8, pointer[1] - 8, pointer[0] + 40, pointer[1] + 40))
        box = mask.getbbox()
        return None if box is None else (box[0], box[1], box[2] - box[0], box[3] - box[1])

    # --- Input, slow enough for every desktop to follow --------------------

    def _xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(self._base_env()),
                              capture_output=True, text=True)

    def move(self, x, y, resync=True):
        """Moves the pointer in steps, as a hand does: a compositor drawn in
        an X window follows motion, not jumps. Weston follows
        the X server's pointer by its motion alone, and drifts: with
        `resync` (no button held) the pointer first goes to the screen's
        corner, where both stop."""
        if resync and self.kind.startswith("weston"):
            self.pointer = (x, y)
            self._xdotool("mousemove", 0, 0)
            time.sleep(0.05)
            for i in range(1, 4):  # past the corner, whatever the drift
                self._xdotool("mousemove", 0, 0)
                time.sleep(0.02)
            self.pointer = (0, 0)
        x0, y0 = self.pointer
        steps = max(1, int(max(abs(x - x0), abs(y - y0)) / 40))
        for i in range(1, steps + 1):
            self._xdotool("mousemove", x0 + (x - x0) * i // steps, y0 + (y - y0) * i // steps)
            time.sleep(0.02)
        self.pointer = (x, y)
        time.sleep(0.15)

    def press(self, button=1):
        self._xdotool("mousedown", button)
        time.sleep(0.2)

    def release(self, button=1):
        self._xdotool("mouseup", button)
        time.sleep(0.2)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.press(button)
        self.release(button)

    def key(self, *keys):
        for key in keys:
            self._xdotool("key", key)
            time.sleep(0.15)

    def focus(self, window):
        """Waits until the X window `window` has the keyboard focus, as a
        person waits for a dialog to be active before typing into it: keys
        sent before go to the window that had it. With no window manager
        to give it, a dialog's own request can come late or lose to an
        older time stamp; on the bare server the test then gives it, as a
        window manager would."""
        def focused():
            return self._xdotool("getwindowfocus").stdout.strip() == str(window)
        deadline = time.time() + 2 * WAIT_STRETCH
        while time.time() < deadline and not focused():
            time.sleep(0.1)
        if not focused() and self.kind == "bare":
            self._xdotool("windowfocus", "--sync", window)
        deadline = time.time() + 5 * WAIT_STRETCH
        while not focused():
            if time.time() > deadline:
                raise AssertionError("%s: window %s never had the keyboard focus (it is on %s)" %
                                     (self.kind, window, self._xdotool("getwindowfocus").stdout.strip()))
            time.sleep(0.1)

    def park_pointer(self):
        """Moves the pointer out of the way of what a test reads."""
        self.move(self.size[0] - 3, self.size[1] - 3)


def _difference_mask(shot, background):
    """255 where `shot` differs from `background`, else 0 (an L image)."""
    from PIL import ImageChops
    difference = ImageChops.difference(shot, background).convert("L")
    return difference.point(lambda v: 255 if v > 6 else 0)
