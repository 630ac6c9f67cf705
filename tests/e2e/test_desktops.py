"""The album on the desktops people use: a bare X server, openbox, GNOME's
mutter (compositing, synchronising frames), and weston, natively on Wayland
and through Xwayland. On each, as a user would: the album opens on its
cover, a click and a key turn pages and the screen then shows exactly the
window's frame, a drag moves the window by the pointer's travel, the popup
menu opens at the pointer, the save dialog fits the screen and closes by
Esc, a second start is refused, and Exit ends the album.

PAGEFOLD_DESKTOPS=openbox,mutter runs only those rows; BUILD_DIR names the
build whose album is tried (the sanitizer build runs one row)."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import MAKER, WAIT_STRETCH, split_picture  # noqa: E402
from desktops import KINDS, SCREEN, Desktop, missing  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402

SIZE = (677, 535)
TITLE = "Holiday"
COLOURS = [((230, 30, 30), (245, 245, 245)), ((30, 200, 30), (180, 240, 120)), ((30, 30, 230), (128, 128, 128)),
           ((230, 230, 30), (120, 70, 20)), ((200, 30, 200), (30, 200, 200)), ((90, 90, 90), (250, 160, 40))]
ONLY = [k for k in os.environ.get("PAGEFOLD_DESKTOPS", "").split(",") if k]


def differing_pixels(a, b, tolerance=4):
    """How many pixels of two images of one size differ by more than
    `tolerance` in some channel."""
    difference = ImageChops.difference(a, b).convert("RGB")
    return sum(1 for pixel in difference.getdata() if max(pixel) > tolerance)


class AlbumOn:
    """An album made of coloured pictures, run on a desktop."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.home = os.path.join(desktop.home, "album")
        for folder in ("", "tmp"):
            os.makedirs(os.path.join(self.home, folder), mode=0o700, exist_ok=True)
        names = []
        for i, (left, right) in enumerate(COLOURS):
            name = os.path.join(self.home, "picture%d.jpg" % i)
            split_picture(left, right).save(name, quality=95, subsampling=0)
            names.append(name)
        self.path = os.path.join(self.home, TITLE + ".album")
        subprocess.run([MAKER, "-q", "-o", self.path] + names, check=True)
        self.env = dict(desktop.env, TMPDIR=os.path.join(self.home, "tmp"), HOME=self.home, PAGEFOLD_LOG="window")
        self.processes = []

    def start(self):
        errors = open(os.path.join(self.home, "stderr-%d.txt" % len(self.processes)), "wb")
        process = subprocess.Popen([self.path], env=self.env, stdout=subprocess.DEVNULL, stderr=errors,
                                   start_new_session=True)
        errors.close()
        self.processes.append(process)
        return process

    def errors(self, n=0):
        with open(os.path.join(self.home, "stderr-%d.txt" % n), errors="replace") as f:
            return f.read()

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()


class DesktopMatrixTest(unittest.TestCase):
    # The window's own frames, by state, from a desktop where its X window
    # can be read: what every desktop's screen must show.
    expected = {}

    def wait_for(self, predicate, seconds, what):
        deadline = time.time() + seconds * WAIT_STRETCH
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        self.fail("%s: timed out waiting for %s; album said: %r; %s" % (
            self.desktop.kind, what, self.album.errors()[-800:], self.desktop.x_state()))

    # --- Where the window is -------------------------------------------------
    def moved_from(self, at):
        """Where the window comes to rest once it has left `at`: the same
        place for half a second. A drag's moves may still be arriving when
        the first of them shows: GTK asks the window manager for one move at
        a time, the next once the last is done, and a window manager on a
        busy machine may take longer than a tenth of a second to answer."""
        seen = [None, time.time()]

        def rested():
            now = self.window()
            if now != seen[0]:
                seen[0], seen[1] = now, time.time()
                return None
            return now if now != at and time.time() - seen[1] >= 0.5 else None
        return self.wait_for(rested, 5, "the window to move and come to rest")

    def window(self):
        """(x, y) of the album window's top-left on the screen, once it is
        there (and, on weston, once the screen shows the whole window)."""
        def find():
            if self.desktop.wayland:
                box = self.desktop.windows_on_screen()
                return box[:2] if box and box[2:] == SIZE else None
            for found in self.desktop.x_windows(TITLE):
                if tuple(found[3:]) == SIZE:
                    return found[1:3]
            return None
        return self.wait_for(find, 15, "the album window")

    def window_id(self):
        return next(w[0] for w in self.desktop.x_windows(TITLE) if tuple(w[3:]) == SIZE)

    def shown(self, at):
        """The screen's pixels where the window is."""
        return self.desktop.screenshot().crop((at[0], at[1], at[0] + SIZE[0], at[1] + SIZE[1]))

    def own_frame(self):
        """The window's own pixels (its X window, read directly)."""
        png = subprocess.run(["import", "-display", self.desktop.env["DISPLAY"], "-window", self.window_id(), "png:-"],
                             capture_output=True, check=True).stdout
        import io
        return Image.open(io.BytesIO(png)).convert("RGB")

    def settled(self, at):
        """The screen where the window is, once it has stopped changing."""
        previous = None
        deadline = time.time() + 10 * WAIT_STRETCH
        while time.time() < deadline:
            current = self.shown(at)
            if previous is not None and differing_pixels(previous, current, 0) == 0:
                return current
            previous = current
            time.sleep(0.3)
        self.fail("%s: the window kept changing" % self.desktop.kind)

    def check_frame(self, at, state):
        """The screen shows exactly the window's frame in `state`."""
        self.desktop.park_pointer()
        screen = self.settled(at)
        if not self.desktop.wayland:
            self.expected.setdefault(state, self.own_frame())
            expected = self.own_frame()
        else:
            if state not in self.expected:
                self.frames_from_bare_x()
            expected = self.expected[state]
        count = differing_pixels(screen, expected)
        self.keep(state, "%d pixels differ from the window's frame" % count)
        if count:
            screen.save(os.path.join(os.environ.get("PAGEFOLD_E2E_SHOTS", "/tmp"),
                                     "pagefold-%s-%s-differs.png" % (self.desktop.kind, state)))
        self.assertEqual(count, 0, "%s, %s: %d screen pixels differ from the window's frame" %
                         (self.desktop.kind, state, count))

    def changed(self, before, pointer_before):
        """Where the screen now differs from `before` (a box, or None),
        the pointer's own picture, then and now, left out."""
        before, now = before.copy(), self.desktop.screenshot()
        for x, y in (pointer_before, self.desktop.pointer):
            for shot in (before, now):
                shot.paste((0, 0, 0), (x - 8, y - 8, x + 40, y + 40))
        return ImageChops.difference(before, now).getbbox()

    def frames_from_bare_x(self):
        """The window's own frames of the turns, read on a bare X server
        (Wayland gives no way to read a window's own pixels)."""
        desktop, album = self.desktop, self.album
        try:
            self.desktop = Desktop("bare")
            self.album = AlbumOn(self.desktop)
            self.album.start()
            self.window()
            for state, turn in (("cover", None), ("one turn", "space"), ("two turns", "space"),
                                ("three turns", "Right")):
                if turn:
                    self.desktop.key(turn)
                self.settled(self.window())
                self.expected[state] = self.own_frame()
        finally:
            self.album.stop()
            self.desktop.stop()
            self.desktop, self.album = desktop, album

    def keep(self, what, said=""):
        """With PAGEFOLD_E2E_SHOTS set, keeps the screen as it is now there,
        and a line about it in its index."""
        folder = os.environ.get("PAGEFOLD_E2E_SHOTS")
        if not folder:
            return
        os.makedirs(folder, exist_ok=True)
        name = "%s-%dx%d-%s.png" % (self.desktop.kind, self.desktop.size[0], self.desktop.size[1],
                                    what.replace(" ", "-"))
        self.desktop.screenshot().save(os.path.join(folder, name))
        with open(os.path.join(folder, "index.txt"), "a") as index:
            index.write("%s: %s\n" % (name, said))

    # --- The scenario ------------------------------------------------------------
    def open_menu(self, point):
        """Right-clicks at `point` and waits until the popup menu is open
        there, so that a key reaches the menu, not the window behind it.
        Returns the menu's box and the test that found it."""
        self.desktop.park_pointer()
        parked = self.desktop.pointer
        before = self.desktop.screenshot()
        self.desktop.click(*point, button=3)
        def opened():
            if self.desktop.kind == "weston-xwayland":
                # Weston's window manager for Xwayland does not draw GTK's
                # popup windows here: the menu is looked for among the X
                # windows the program maps.
                return self.desktop.x_popup_near(point)
            box = self.changed(before, parked)
            return box if box and box[2] - box[0] > 100 and box[3] - box[1] > 80 else None
        return self.wait_for(opened, 5, "the popup menu"), opened

    def run_on(self, kind, size):
        if ONLY and kind not in ONLY:
            self.skipTest("PAGEFOLD_DESKTOPS leaves %s out" % kind)
        lacking = missing(kind)
        if lacking:
            self.skipTest("%s is not installed (Debian package %s)" % (kind, ", ".join(lacking)))
        self.desktop = Desktop(kind, size)
        self.addCleanup(self.desktop.stop)
        self.album = AlbumOn(self.desktop)
        self.addCleanup(self.album.stop)
        self.desktop.park_pointer()  # where the desktop's pointer is known to be
        first = self.album.start()
        at = self.window()

        # The cover on its frame, exactly as the window drew it.
        self.check_frame(at, "cover")
        shot = self.shown(at)
        frame, cover = shot.getpixel((6, 260)), shot.getpixel((500, 300))
        self.assertGreater(frame[0], frame[2] + 30, "wooden frame at the edge")
        self.assertGreater(cover[0], cover[1] + 40, "leather cover on the right")

        # A click and a key turn pages; the last frame of each turn is on screen.
        self.desktop.click(at[0] + 500, at[1] + 300)
        self.check_frame(at, "one turn")
        self.desktop.key("space")
        self.check_frame(at, "two turns")
        self.desktop.key("Right")
        self.check_frame(at, "three turns")

        # A left drag moves the window by the pointer's travel.
        start = (at[0] + 60, at[1] + 300)
        self.desktop.move(*start)
        self.desktop.press(1)
        for step in range(1, 5):
            self.desktop.move(start[0] + 30 * step, start[1] + 20 * step, resync=False)
        # A hand lets go a moment after it stops, not within the same
        # millisecond: a release sent together with the last motion was
        # seen, on openbox under load, to end the drag one step short.
        time.sleep(0.2)
        self.desktop.release(1)
        moved = self.moved_from(at)
        said = "moved %s from %s; album said: %r" % (moved, at, self.album.errors()[-1200:])
        self.assertLessEqual(abs(moved[0] - at[0] - 120), 3, said)
        self.assertLessEqual(abs(moved[1] - at[1] - 80), 3, said)
        self.keep("after the drag", "moved from %s to %s by a drag of (120, 80)" % (at, moved))
        at = moved
        self.desktop.park_pointer()
        self.settled(at)

        # The popup menu opens at the pointer, and Esc closes it.
        point = (at[0] + 200, at[1] + 150)
        menu, opened = self.open_menu(point)
        time.sleep(0.5)
        self.assertEqual(opened(), menu, "the menu stays open where it opened")
        self.assertLessEqual(abs(menu[0] - point[0]), 6, "menu at %s, pointer at %s" % (menu, point))
        self.assertLessEqual(abs(menu[1] - point[1]), 6, "menu at %s, pointer at %s" % (menu, point))
        self.keep("menu", "menu at %s, pointer at %s" % (menu[:2], point))
        self.desktop.key("Escape")

        # The save dialog fits the screen; Esc closes it.
        self.desktop.park_pointer()
        parked = self.desktop.pointer
        before = self.desktop.screenshot()
        self.open_menu((at[0] + 200, at[1] + 150))
        self.desktop.key("s")
        if self.desktop.wayland:
            def dialog():
                box = self.changed(before, parked)
                return box if box and box[2] - box[0] > 400 and box[3] - box[1] > 300 else None
            box = self.wait_for(dialog, 15, "the save dialog")
            time.sleep(1)
            box = self.changed(before, parked)
            rect = (box[0], box[1], box[2] - box[0], box[3] - box[1])
        else:
            found = self.wait_for(lambda: [w for w in self.desktop.x_windows("Save As") if w[3] > 300], 15,
                                  "the save dialog")[0]
            rect = found[1:]
        width, height = self.desktop.size
        self.assertTrue(rect[0] >= 0 and rect[1] >= 0 and rect[0] + rect[2] <= width and rect[1] + rect[3] <= height,
                        "the dialog %s within the %dx%d screen" % (rect, width, height))
        self.assertLess(rect[2], width, "not maximised")
        self.keep("save dialog", "the dialog at %s on a %dx%d screen" % (rect, width, height))
        if self.desktop.focus_readable:
            self.desktop.focus(found[0])
        self.desktop.key("Escape")
        if self.desktop.wayland:
            self.desktop.park_pointer()  # where it was for `before`
            self.wait_for(lambda: not ImageChops.difference(before, self.desktop.screenshot()).getbbox(), 10,
                          "the dialog to close")
        else:
            self.wait_for(lambda: not [w for w in self.desktop.x_windows("Save As") if w[3] > 300], 10,
                          "the dialog to close")
        self.assertIsNone(first.poll(), "the album runs on")

        # A second start is refused while the first runs on.
        self.desktop.park_pointer()
        before = self.desktop.screenshot()
        second = self.album.start()
        self.wait_for(lambda: (lambda box: box and box[2] - box[0] > 100)(
            ImageChops.difference(before, self.desktop.screenshot()).getbbox()), 15, "the refusal")
        self.keep("refusal")
        if not self.desktop.focus_readable:
            time.sleep(0.5)
        else:
            self.desktop.focus(self.wait_for(lambda: [w for w in self.desktop.x_windows(TITLE) if tuple(w[3:]) != SIZE],
                                             10, "the refusal's window")[0][0])
        self.desktop.key("Return")
        self.assertEqual(second.wait(timeout=10 * WAIT_STRETCH), 0)
        self.assertIsNone(first.poll(), "the first album runs on")

        # Exit, from the menu, ends the album with status 0.
        self.open_menu((at[0] + 200, at[1] + 150))
        self.desktop.key("e")
        self.assertEqual(first.wait(timeout=10 * WAIT_STRETCH), 0)


# Each desktop at 1024 x 768; one also on a wide screen of 720 lines, where
# the dialogs are shortest.
ROWS = [(kind, SCREEN) for kind in KINDS] + [("openbox", (1280, 720))]


def _row(kind, size):
    def test(self):
        self.run_on(kind, size)
    return test


for _number, (_kind, _size) in enumerate(ROWS):
    setattr(DesktopMatrixTest, "test_%d_%s_%dx%d" % (_number, _kind.replace("-", "_"), _size[0], _size[1]),
            _row(_kind, _size))


if __name__ == "__main__":
    unittest.main(verbosity=2)
