"""The Windows album as its recipients run it, under Wine on a private X
server: made on Linux with `pagefold-make --for windows`, started, clicked
and typed at with xdotool, checked against the Linux album's own pixels and
the files it writes."""
import glob
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import BUILD_DIR, MAKER, WAIT_STRETCH, Album, XServer, split_picture  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402

WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
WINDOW = (173, 116)  # where a 677 x 535 window lands on a 1024 x 768 screen
COLOURS = [((230, 30, 30), (245, 245, 245)), ((30, 200, 30), (180, 240, 120)), ((30, 30, 230), (128, 128, 128)),
           ((230, 230, 30), (120, 70, 20)), ((200, 90, 160), (20, 20, 20))]


def wine_env(env):
    env = dict(env, WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d")
    env.setdefault("WINEPREFIX", os.path.join(BUILD_DIR, "windows", "wine"))
    return env


class WindowsAlbum(Album):
    """An album made for Windows from the same pictures, run with Wine."""

    def __init__(self, x, pictures, title="Trip", folder=None):
        super().__init__(x, pictures, title)
        names = sorted(glob.glob(os.path.join(self.home, "picture*.jpg")))
        where = os.path.join(self.home, folder) if folder else self.home
        os.makedirs(where, exist_ok=True)
        # Without .exe: the maker adds it.
        made = subprocess.run([MAKER, "--for", "windows", "-q", "-o", os.path.join(where, title)] + names,
                              capture_output=True, text=True)
        if made.returncode:
            raise AssertionError("pagefold-make --for windows failed: " + made.stderr)
        self.linux_path, self.path = self.path, os.path.join(where, title + ".exe")
        self.env = wine_env(self.env)

    def start(self, *prefix):
        return super().start(WINE, *prefix)

    def album_window(self, timeout=30):
        return super().album_window(timeout)


def window_pixels(shot, at=WINDOW):
    return shot.crop((at[0], at[1], at[0] + 677, at[1] + 535))


def differing(a, b):
    """How many pixels of two images of one size differ at all."""
    difference = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    return difference.histogram()[255]


class WindowsAlbumTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        # A new Wine prefix is set up once, before any album's time runs.
        env = wine_env(dict(os.environ, DISPLAY=cls.x.display))
        subprocess.run([WINE, "wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
        subprocess.run([WINESERVER, "-w"], env=env, timeout=300)
        cls.env = env

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=cls.env)
        cls.x.stop()

    def album(self, count=5, **kwargs):
        album = WindowsAlbum(self.x, [split_picture(*COLOURS[i]) for i in range(count)], **kwargs)
        self.addCleanup(album.close)
        return album

    def painted(self, album):
        """Waits for the first frame (the frame's wood at the top left) and
        returns the screen."""
        def frame():
            shot = album.screenshot()
            r, g, b = shot.getpixel((WINDOW[0] + 8, WINDOW[1] + 260))
            return shot if r > b + 30 else None
        return album.wait_for(frame, 30, "the first frame")

    def settled(self, album):
        """The screen once two shots half a second apart agree (a turn ended)."""
        previous = album.screenshot()
        for _ in range(int(20 * WAIT_STRETCH)):
            time.sleep(0.5)
            shot = album.screenshot()
            if differing(window_pixels(shot), window_pixels(previous)) == 0:
                return shot
            previous = shot
        raise AssertionError("the window never settled")

    def test_the_window_and_a_turn_show_what_the_linux_album_shows(self):
        album = self.album()
        # The Linux album of the same pictures, on the same screen, first.
        linux = subprocess.Popen([album.linux_path], env=dict(album.env, WINEPREFIX=""),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            album.wait_for(lambda: album.windows(), 30, "the Linux album")
            linux_cover = window_pixels(self.painted(album))
            album.click(WINDOW[0] + 500, WINDOW[1] + 300)
            linux_turned = window_pixels(self.settled(album))
        finally:
            linux.terminate()
            linux.wait(timeout=30)
        album.wait_for(lambda: not album.windows(), 10, "the Linux album to close")

        album.start()
        window = album.album_window()
        self.assertEqual(window[1:], (WINDOW[0], WINDOW[1], 677, 535), "centred, borderless, 677 x 535")
        cover = window_pixels(self.painted(album))
        self.assertEqual(differing(cover, linux_cover), 0, "the cover as the Linux album shows it")
        album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        turned = window_pixels(self.settled(album))
        self.assertGreater(differing(turned, cover), 100000, "a click turned the page")
        self.assertEqual(differing(turned, linux_turned), 0, "the first pages as the Linux album shows them")

    def test_save_all_as_writes_every_picture_through_the_real_dialog(self):
        album = self.album()
        album.start()
        album.album_window()
        self.painted(album)
        album.open_menu(WINDOW[0] + 300, WINDOW[1] + 200)
        album.key("s")
        dialog = album.wait_for(lambda: album.windows("Save As"), 30, "the Save As dialog")[0]
        album.focus(dialog[0])
        out = os.path.join(album.home, "saved")
        os.makedirs(out)
        album.xdotool("type", "--delay", "20", "Z:" + out.replace("/", "\\") + "\\pic")
        album.key("Return")
        album.wait_for(lambda: len(glob.glob(os.path.join(out, "*.bmp"))) == 5, 30, "five bitmaps")
        album.wait_for(lambda: not album.windows("Save As"), 10, "the dialog to close")
        saved = sorted(glob.glob(os.path.join(out, "*.bmp")))
        for i, path in enumerate(saved):
            with Image.open(path) as bitmap, Image.open(os.path.join(album.home, "picture%d.jpg" % i)) as jpeg:
                self.assertEqual(bitmap.size, jpeg.size, path)
                difference = ImageChops.difference(bitmap.convert("RGB"), jpeg.convert("RGB")).convert("L")
                mean = sum(v * n for v, n in enumerate(difference.histogram())) / (bitmap.size[0] * bitmap.size[1])
                self.assertLess(mean, 2.0, "%s: the picture's own pixels" % path)
        self.assertTrue(album.windows(), "the album stays open")

    def test_a_second_start_is_refused_while_the_first_runs(self):
        album = self.album(2)
        first = album.start()
        album.album_window()
        self.painted(album)
        second = album.start()

        def refusal():
            return [w for w in album.windows() if w[3:] != (677, 535)]
        box = album.wait_for(refusal, 30, "the refusal")[0]
        album.focus(box[0])
        album.key("Return")
        self.assertEqual(second.wait(timeout=30 * WAIT_STRETCH), 0)
        self.assertIsNone(first.poll(), "the first album runs on")
        self.assertEqual(len(album.windows()), 1)

    def test_an_album_named_beyond_ascii_opens(self):
        album = self.album(2, title="Été à Köln", folder="Fotos für Oma")
        album.start()
        window = album.album_window()
        self.assertEqual(window[3:], (677, 535))
        self.painted(album)


if __name__ == "__main__":
    unittest.main(verbosity=2)
