"""The Windows album as its recipients run it, under Wine on a private X
server: made on Linux with `pagefold-make --for windows`, started, clicked
and typed at with xdotool, checked against the Linux album's own pixels and
the files it writes."""
import glob
import os
import shutil
import signal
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
    # No .NET or browser engine asked for; Wine's menu entries go to the
    # test's home (turning its menu builder off makes every start wait 3 s).
    env = dict(env, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=d")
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

    def save_all(self, album, type_key, out):
        """Save All As through the menu and the system's dialog: the type
        chosen by its first letter, the name typed, Return."""
        album.open_menu(WINDOW[0] + 300, WINDOW[1] + 200)
        album.key("s")
        dialog = album.wait_for(lambda: album.windows("Save As"), 30, "the Save As dialog")[0]
        album.focus(dialog[0])
        album.key("alt+t", type_key, "alt+n")
        album.xdotool("type", "--delay", "20", "Z:" + out.replace("/", "\\") + "\\pic")
        album.key("Return")
        album.wait_for(lambda: not album.windows("Save As"), 30, "the dialog to close")

    def assertLooksLike(self, image, jpeg_path, tolerance, what):
        with Image.open(jpeg_path) as jpeg:
            self.assertEqual(image.size, jpeg.size, what)
            difference = ImageChops.difference(image.convert("RGB"), jpeg.convert("RGB")).convert("L")
        mean = sum(v * n for v, n in enumerate(difference.histogram())) / (image.size[0] * image.size[1])
        self.assertLess(mean, tolerance, "%s: the picture's own pixels" % what)

    def test_save_all_as_writes_every_picture_through_the_real_dialog(self):
        album = self.album()
        album.start()
        album.album_window()
        self.painted(album)
        pictures = [os.path.join(album.home, "picture%d.jpg" % i) for i in range(5)]
        player = os.path.join(BUILD_DIR, "windows", "build", "pagefold-play-metafile.exe")
        for type_key, extension in (("j", "jpg"), ("b", "bmp"), ("m", "wmf")):
            with self.subTest(extension):
                out = os.path.join(album.home, "saved-" + extension)
                os.makedirs(out)
                self.save_all(album, type_key, out)
                saved = album.wait_for(lambda: len(glob.glob(os.path.join(out, "*." + extension))) == 5 and
                                       sorted(glob.glob(os.path.join(out, "*." + extension))), 30, "five files")
                for path, picture in zip(saved, pictures):
                    if extension == "jpg":
                        with open(path, "rb") as a, open(picture, "rb") as b:
                            self.assertTrue(a.read() == b.read(), "%s: the stored bytes" % path)
                    elif extension == "bmp":
                        # Every pixel as the Linux viewer decodes it: libjpeg's
                        # own decoder with the viewer's floating-point DCT.
                        reference = path + ".djpeg.bmp"
                        subprocess.run(["djpeg", "-dct", "float", "-bmp", "-outfile", reference, picture], check=True)
                        with Image.open(path) as bitmap, Image.open(reference) as expected:
                            self.assertEqual(bitmap.size, expected.size, path)
                            self.assertEqual(differing(bitmap.convert("RGB"), expected.convert("RGB")), 0,
                                             "%s: the pixels the Linux viewer decodes" % path)
                    else:
                        # Played back by Wine's own GDI at the picture's size.
                        played = path + ".played.bmp"
                        with Image.open(picture) as jpeg:
                            size = jpeg.size
                        run = subprocess.run([WINE, player, "Z:" + path.replace("/", "\\"),
                                              "Z:" + played.replace("/", "\\"), str(size[0]), str(size[1])],
                                             env=album.env, capture_output=True, text=True, timeout=60 * WAIT_STRETCH)
                        self.assertEqual(run.returncode, 0, run.stderr)
                        with Image.open(played) as bitmap:
                            self.assertLooksLike(bitmap, picture, 4.0, path)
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

    def test_the_album_is_the_maker_and_makes_what_the_linux_maker_makes(self):
        album = self.album(3)
        names = sorted(glob.glob(os.path.join(album.home, "picture*.jpg")))

        def windows_path(path):
            return "Z:" + path.replace("/", "\\")
        made = os.path.join(album.home, "Made on Windows")
        run = subprocess.run([WINE, album.path, "--make", "-o", windows_path(made)] + [windows_path(n) for n in names],
                             env=album.env, capture_output=True, text=True, timeout=120 * WAIT_STRETCH)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("3 pictures", run.stdout + run.stderr, "the maker says what it made")
        linux = os.path.join(album.home, "Made on Linux")
        subprocess.run([MAKER, "--for", "windows", "-q", "-o", linux] + names, check=True)
        with open(made + ".exe", "rb") as a, open(linux + ".exe", "rb") as b:
            self.assertTrue(a.read() == b.read(), "the same album, byte for byte")

    def test_the_menu_hands_out_a_make_tool_that_makes_albums(self):
        album = self.album(2)
        album.start()
        album.album_window()
        self.painted(album)
        album.open_menu(WINDOW[0] + 300, WINDOW[1] + 200)
        album.key("Up", "Return")  # the last item: Get this Album's Make Tool
        title = "Save the Album's Make Tool"
        dialog = album.wait_for(lambda: album.windows(title), 30, "the make tool's dialog")[0]
        album.focus(dialog[0])
        tool = os.path.join(album.home, "tools", "pagefold-make.exe")
        os.makedirs(os.path.dirname(tool))
        album.key("ctrl+a")
        album.xdotool("type", "--delay", "20", "Z:" + tool.replace("/", "\\"))
        album.key("Return")
        album.wait_for(lambda: not album.windows(title), 30, "the dialog to close")
        # The message that says where the tool went, answered.
        box = album.wait_for(lambda: [w for w in album.windows() if w[3:] != (677, 535)], 30, "the message")[0]
        album.focus(box[0])
        album.key("Return")
        self.assertTrue(os.path.exists(tool), "the make tool is saved")

        names = sorted(glob.glob(os.path.join(album.home, "picture*.jpg")))
        made = os.path.join(album.home, "New")
        run = subprocess.run([WINE, tool, "-q", "-o", "Z:" + made.replace("/", "\\")] +
                             ["Z:" + n.replace("/", "\\") for n in names],
                             env=album.env, capture_output=True, text=True, timeout=120 * WAIT_STRETCH)
        self.assertEqual(run.returncode, 0, run.stderr)
        listed = subprocess.run([MAKER, "--list", made + ".exe"], capture_output=True, text=True)
        self.assertTrue(listed.stdout.startswith("2 pictures"), listed.stdout + listed.stderr)
        with open(made + ".exe", "rb") as f:
            self.assertEqual(f.read(2), b"MZ", "a Windows program")

    def user_temporary_folder(self, album, folder):
        """Makes `folder` (a Windows path) the user's temporary folder, as
        Windows keeps it (HKCU\\Environment TMP), for the album's Wine server
        until the test ends. That server is the album's own (Wine keeps one
        for each TMPDIR); at the end the value goes back and the server ends,
        saving the prefix's registry as it was, so no later album meets it."""
        key = "HKCU\\Environment"
        shown = subprocess.run([WINE, "reg", "query", key, "/v", "TMP"], env=album.env, capture_output=True, text=True,
                               errors="replace", timeout=60)
        was = shown.stdout.split("REG_SZ")[-1].strip() if "REG_SZ" in shown.stdout else "C:\\users\\root\\Temp"
        subprocess.run([WINE, "reg", "add", key, "/v", "TMP", "/t", "REG_SZ", "/d", folder, "/f"], env=album.env,
                       capture_output=True, check=True, timeout=60)

        def restore():
            for process in album.processes:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
            subprocess.run([WINE, "reg", "add", key, "/v", "TMP", "/t", "REG_SZ", "/d", was, "/f"], env=album.env,
                           capture_output=True, check=True, timeout=60)
            subprocess.run([WINESERVER, "-w"], env=album.env, check=True, timeout=60)
        self.addCleanup(restore)

    def test_an_album_named_beyond_ascii_opens_with_its_copy_in_a_temporary_folder_beyond_ascii(self):
        prefix = self.env["WINEPREFIX"]
        temporary = os.path.join(prefix, "drive_c", "users", "Tëmp für Åsa")
        os.makedirs(temporary, exist_ok=True)
        self.addCleanup(shutil.rmtree, temporary, True)
        album = self.album(2, title="Été à Köln", folder="Fotos für Oma")
        self.user_temporary_folder(album, "C:\\users\\Tëmp für Åsa")
        process = album.start()
        window = album.album_window()
        self.assertEqual(window[3:], (677, 535))
        self.painted(album)
        copies = lambda: glob.glob(os.path.join(temporary, "pagefold-*", "tmp-*.pic"))  # noqa: E731
        # The copy is made behind the cover: the first click waits for it.
        album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        album.wait_for(copies, 30, "the album's copy in the temporary folder")
        album.open_menu(WINDOW[0] + 300, WINDOW[1] + 200)
        album.key("e")  # &Exit
        self.assertEqual(process.wait(timeout=30 * WAIT_STRETCH), 0)
        self.assertEqual(copies(), [], "the copy goes when the album ends")


if __name__ == "__main__":
    unittest.main(verbosity=2)
