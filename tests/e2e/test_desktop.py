"""The album as a user runs it, on a real X server: clicked and typed at
with xdotool, checked by screenshots, exit codes and the files it leaves."""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import MAKER, VIEWER, Album, XServer, close_to, slow_picture, split_picture  # noqa: E402

LEFT = [(230, 30, 30), (30, 200, 30), (30, 30, 230), (230, 230, 30)]
RIGHT = [(245, 245, 245), (180, 240, 120), (128, 128, 128), (120, 70, 20)]
WINDOW = (173, 116)  # where a 677 x 535 window lands on a 1024 x 768 screen


def page(shot, right_hand, upper):
    """Which picture a page position shows (-1: none), read at two pixels so
    that a mirrored or misplaced page does not pass."""
    y = WINDOW[1] + (143 if upper else 390)
    if right_hand:
        first, second = WINDOW[0] + 337 + 60, WINDOW[0] + 656 - 60   # left half, then right half
    else:
        first, second = WINDOW[0] + 336 - 60, WINDOW[0] + 17 + 60    # mirrored
    a, b = shot.getpixel((first, y)), shot.getpixel((second, y))
    for i in range(len(LEFT)):
        if close_to(a, LEFT[i]) and close_to(b, RIGHT[i]):
            return i
    return -1


def coloured_pictures(count=4):
    return [split_picture(LEFT[i], RIGHT[i]) for i in range(count)]


class XTest(unittest.TestCase):
    """Tests sharing one private X server."""

    @classmethod
    def setUpClass(cls):
        cls.x = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()


class DesktopTest(XTest):
    def setUp(self):
        self.album = None

    def tearDown(self):
        if self.album:
            self.album.close()

    def open(self, pictures=None, title="Holiday"):
        self.album = Album(self.x, pictures if pictures is not None else coloured_pictures(), title)
        process = self.album.start()
        self.album.album_window()
        time.sleep(0.3)
        return process

    def spread(self):
        shot = self.album.screenshot()
        return (page(shot, True, True), page(shot, True, False), page(shot, False, True), page(shot, False, False))

    def turned(self, expected, timeout=5):
        return self.album.wait_for(lambda: self.spread() == expected, timeout, "the spread %s" % (expected,))

    def arrived(self, expected):
        """Waits for the turn to `expected` to end, not only to show it: until
        the left-hand pages reach the frame's edge. Until the turn ends, the
        empty page that the lower left-hand one will be still lies over the
        lower right-hand pages, and takes a click there without turning."""
        self.turned(expected)
        edge = WINDOW[0] + 17 + 2  # the mirrored pages' last column
        self.album.wait_for(lambda: all(close_to(self.album.screenshot().getpixel((edge, WINDOW[1] + y)), RIGHT[i])
                                        for y, i in ((143, expected[2]), (390, expected[3]))),
                            5, "the left-hand pages at full width")
        time.sleep(0.2)  # the turn ends at the tick after its last frame

    def test_window_is_centred_and_shows_frame_and_cover(self):
        process = self.open(title="Summer")
        window = self.album.album_window()
        self.assertEqual(window[1:], (WINDOW[0], WINDOW[1], 677, 535))
        shot = self.album.screenshot()
        frame = shot.getpixel((WINDOW[0] + 6, WINDOW[1] + 260))
        cover = shot.getpixel((WINDOW[0] + 500, WINDOW[1] + 300))
        self.assertGreater(frame[0], frame[2] + 30, "wooden frame at the edge")
        self.assertGreater(cover[0], cover[1] + 40, "leather cover on the right")
        self.assertEqual(self.spread(), (-1, -1, -1, -1))
        self.assertTrue(os.path.exists(self.album.copy_path))
        self.assertIsNone(process.poll())

    def test_click_turns_the_page(self):
        self.open()
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.turned((0, 2, 1, 3))

    def test_key_turns_and_tab_does_not(self):
        self.open()
        self.album.xdotool("mousemove", WINDOW[0] + 100, WINDOW[1] + 100)
        self.album.key("Tab")
        time.sleep(1)
        self.assertEqual(self.spread(), (-1, -1, -1, -1), "Tab turns nothing")
        self.album.key("Right")
        self.turned((0, 2, 1, 3))

    def test_menu_opens_at_the_pointer_and_auto_mode_turns_by_itself(self):
        self.open()
        at = (WINDOW[0] + 200, WINDOW[1] + 150)
        before = self.album.screenshot().getpixel((at[0] + 5, at[1] + 40))
        self.album.click(at[0], at[1], 3)
        time.sleep(0.5)
        shot = self.album.screenshot()
        # The menu's light body starts at the pointer and is six items tall.
        self.assertNotEqual(shot.getpixel((at[0] + 5, at[1] + 40)), before)
        height = 0
        while sum(shot.getpixel((at[0] + 3, at[1] + 2 + height))) > 600:
            height += 1
        self.assertGreater(height, 6 * 16)
        self.assertLess(height, 6 * 32)
        self.album.key("a")  # &Auto
        time.sleep(0.5)
        self.assertEqual(self.spread(), (-1, -1, -1, -1))
        self.turned((0, 2, 1, 3), timeout=8)

    def test_middle_click_shows_the_picture_full_screen_and_esc_returns_to_the_spread(self):
        self.open()
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.arrived((0, 2, 1, 3))

        def full_screen(i):
            """Picture `i` fills the 1024 x 768 screen, halves in place."""
            shot = self.album.screenshot()
            return close_to(shot.getpixel((256, 300)), LEFT[i]) and close_to(shot.getpixel((768, 300)), RIGHT[i])

        self.album.click(WINDOW[0] + 500, WINDOW[1] + 143, 2)  # the upper right-hand page: picture 0
        self.album.wait_for(lambda: full_screen(0), 5, "picture 1 full screen")
        view = self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] == (1024, 768)], 5,
                                   "the full-screen window")[0]
        self.assertEqual(view[1:3], (0, 0))
        self.album.focus(view[0])
        self.album.key("Right")
        self.album.wait_for(lambda: full_screen(1), 5, "picture 2 full screen")
        self.album.key("Escape")
        self.album.wait_for(lambda: not [w for w in self.album.windows() if w[3:] == (1024, 768)], 5,
                            "the full-screen window gone")
        self.assertEqual(self.spread(), (0, 2, 1, 3), "the book as it was")
        self.assertEqual(self.album.album_window()[1:3], WINDOW)

    def test_left_drag_moves_the_window_and_turns_on_release(self):
        self.open()
        start = (WINDOW[0] + 100, WINDOW[1] + 100)
        self.album.xdotool("mousemove", *start)
        self.album.xdotool("mousedown", 1)
        for step in range(1, 6):
            self.album.xdotool("mousemove", start[0] + 10 * step, start[1] + 6 * step)
            time.sleep(0.05)
        self.album.xdotool("mouseup", 1)
        window = self.album.wait_for(
            lambda: [w for w in self.album.windows() if w[1:3] == (WINDOW[0] + 50, WINDOW[1] + 30)], 5,
            "the window at its new place")
        self.assertEqual(len(window), 1)
        time.sleep(1)
        shot = self.album.screenshot()
        moved = (WINDOW[0] + 50, WINDOW[1] + 30)
        sample = shot.getpixel((moved[0] + 337 + 60, moved[1] + 143))
        self.assertTrue(close_to(sample, LEFT[0]), "the release over the pressed view clicked: %s" % (sample,))

    def test_exit_ends_with_code_zero_and_leaves_no_copy(self):
        process = self.open()
        self.assertTrue(os.path.exists(self.album.copy_path))
        self.album.open_menu(WINDOW[0] + 300, WINDOW[1] + 300)
        self.album.key("e")  # &Exit
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(self.album.copy_path))

    def test_termination_signal_ends_cleanly(self):
        process = self.open()
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(self.album.copy_path))

    def test_a_turn_animates_while_later_pictures_decode(self):
        # Pictures 4 and 5 repeat colours 1 and 0; 6 and 7 take seconds each
        # to decode, and do so while the second turn runs.
        slow = slow_picture()
        self.open(coloured_pictures() + [split_picture(LEFT[1], RIGHT[1]), split_picture(LEFT[0], RIGHT[0]),
                                         slow, slow])
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.arrived((0, 2, 1, 3))
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        seen = []
        deadline = time.time() + 5 * 3
        while time.time() < deadline:
            seen.append(self.spread())
            if seen[-1] == (1, 0, 0, 2):
                break
        self.assertEqual(seen[-1], (1, 0, 0, 2), "the second turn arrives")
        between = [spread for spread in seen if spread not in ((0, 2, 1, 3), (1, 0, 0, 2))]
        self.assertTrue(between, "a frame of the turn in flight was on the screen: %s" % seen)

    def test_a_signal_during_a_long_decoding_ends_the_album_within_a_second(self):
        # The first spread: four pictures of seconds each, needed by the
        # first frame of the turn the click starts.
        process = self.open([slow_picture()] * 4)
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        time.sleep(0.3)
        signalled = time.monotonic()
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=30), 0)
        self.assertLess(time.monotonic() - signalled, 1.0)
        self.assertFalse(os.path.exists(self.album.copy_path))

    def test_second_start_is_refused_while_the_first_runs_on(self):
        first = self.open()
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.turned((0, 2, 1, 3))
        copy_before = os.stat(self.album.copy_path)
        second = self.album.start()
        box = self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] != (677, 535)], 10,
                                  "the refusal message")[0]
        self.assertEqual(self.spread(), (0, 2, 1, 3), "the first album is untouched")
        self.album.xdotool("mousemove", box[1] + box[3] // 2, box[2] + box[4] // 2)
        self.album.key("Return")
        self.assertEqual(second.wait(timeout=10), 0)
        self.assertIsNone(first.poll())
        copy_after = os.stat(self.album.copy_path)
        self.assertEqual((copy_before.st_ino, copy_before.st_mtime_ns), (copy_after.st_ino, copy_after.st_mtime_ns))
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        time.sleep(1)
        self.assertIsNone(first.poll())

    def test_ten_albums_started_together_one_runs(self):
        self.album = Album(self.x, coloured_pictures(), "Holiday")
        processes = self.album.start_many(10)
        windows = self.album.wait_for(lambda: len(self.album.windows()) == 10 and self.album.windows(), 20,
                                      "one album window and nine refusals")
        albums = [w for w in windows if w[3:] == (677, 535)]
        self.assertEqual(len(albums), 1)
        running = int(self.album.xdotool("getwindowpid", albums[0][0]).stdout)
        refused = [p for p in processes if p.pid != running]
        self.assertEqual(len(refused), 9)
        for process in refused:
            process.send_signal(signal.SIGTERM)
        for process in refused:
            self.assertEqual(process.wait(timeout=10), 0)
        self.assertIsNone([p for p in processes if p.pid == running][0].poll())

    def test_after_a_kill_the_next_start_runs_and_replaces_the_copy(self):
        first = self.open()
        stale = os.stat(self.album.copy_path)
        first.send_signal(signal.SIGKILL)
        first.wait()
        self.assertTrue(os.path.exists(self.album.copy_path), "a killed album leaves its copy")
        self.album.wait_for(lambda: not self.album.windows(), 10, "the killed window to go")
        second = self.album.start()
        self.album.album_window()
        fresh = os.stat(self.album.copy_path)
        self.assertNotEqual((stale.st_ino, stale.st_mtime_ns), (fresh.st_ino, fresh.st_mtime_ns))
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.turned((0, 2, 1, 3))
        self.assertIsNone(second.poll())

    def test_damaged_picture_shows_the_error_report_and_the_album_goes_on(self):
        import io
        damaged = io.BytesIO()
        split_picture(LEFT[1], RIGHT[1]).save(damaged, format="JPEG", quality=90, progressive=True)
        data = bytearray(damaged.getvalue())
        scans = [m.start() for m in re.finditer(b"\xff\xda", bytes(data))]
        data[scans[1] + 5] = 0x77  # the second scan names a component the picture lacks
        pictures = coloured_pictures()
        pictures[1] = bytes(data)
        process = self.open(pictures)
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        box = self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] != (677, 535)], 10,
                                  "the error report")[0]
        self.album.xdotool("mousemove", box[1] + box[3] // 2, box[2] + box[4] // 2)
        self.album.key("Return")
        time.sleep(1.5)
        self.assertIsNone(process.poll())
        self.assertEqual(self.spread(), (0, 2, -1, 3), "the turn went on; the damaged page shows nothing")
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
        errors = self.album.errors()
        self.assertRegex(errors, r"Holiday: JPEG error #\d+\.\n")
        self.assertEqual(len(re.findall(r"JPEG error", errors)), 1, "reported once")


    def test_a_signal_while_the_start_up_report_is_open_ends_the_album(self):
        self.album = Album(self.x, coloured_pictures(1), "Holiday")
        with open(self.album.path, "ab") as f:
            f.write(b"\xff\xff\xff\x7f")  # a count no file can hold: the album does not open
        process = self.album.start()
        self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] != (677, 535)], 10, "the error report")
        self.assertTrue(os.path.exists(self.album.copy_path))
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertEqual([w for w in self.album.windows() if w[3:] == (677, 535)], [],
                         "the album window never appears")
        self.assertFalse(os.path.exists(self.album.copy_path))
        self.assertIn("Holiday: Stream read error.", self.album.errors())

    def test_without_a_display_the_album_says_so_and_fails(self):
        self.album = Album(self.x, coloured_pictures(1), "Holiday")
        for display, message in ((None, "there is no display"), (":97", "cannot open the display :97")):
            env = dict(self.album.env)
            env.pop("DISPLAY")
            if display:
                env["DISPLAY"] = display
            run = subprocess.run([self.album.path], env=env, capture_output=True, text=True, timeout=30)
            self.assertNotEqual(run.returncode, 0)
            self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)
            self.assertIn(message, run.stderr)

    def test_the_make_tool_from_the_menu_makes_an_album_that_opens(self):
        process = self.open()
        self.album.open_menu(WINDOW[0] + 300, WINDOW[1] + 300)
        self.album.key("Up", "Return")  # the last item: Get this Album's Make Tool
        self.album.wait_for(lambda: self.album.windows("Save the Album's Make Tool"), 10, "the make tool's dialog")
        time.sleep(0.5)
        self.album.key("Return")  # the name proposed: pagefold-make in the home folder
        tool = os.path.join(self.album.home, "pagefold-make")
        self.album.wait_for(lambda: os.path.exists(tool), 10, "the saved tool")
        box = self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] != (677, 535)], 10,
                                  "the box that says where the tool is")[0]
        self.album.xdotool("mousemove", box[1] + box[3] // 2, box[2] + box[4] // 2)
        self.album.key("Return")
        self.assertTrue(os.access(tool, os.X_OK))
        with open(VIEWER, "rb") as f:
            viewer = f.read()
        with open(tool, "rb") as f:
            self.assertEqual(f.read(), viewer, "the tool is the album's viewer part")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)

        # The saved tool makes an album of its own, which shows itself.
        picture = os.path.join(self.album.home, "picture2.jpg")
        made = os.path.join(self.album.home, "Made")
        subprocess.run([tool, "-o", made, picture], check=True, env=self.album.env)
        self.album.path, self.album.title = made, "Made"
        self.album.start()
        self.album.album_window()
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        # Its one picture (the album's third) on the first right-hand page.
        self.album.wait_for(lambda: page(self.album.screenshot(), True, True) == 2, 5, "the picture on the first page")


    def test_show_opens_an_album_that_lost_its_executable_bit(self):
        self.album = Album(self.x, coloured_pictures(), "Mailed")
        os.chmod(self.album.path, 0o644)  # as a download or a mail leaves it
        process = self.album.start(MAKER, "--show")
        window = self.album.album_window()
        self.assertEqual(window[1:], (WINDOW[0], WINDOW[1], 677, 535))
        self.album.click(WINDOW[0] + 500, WINDOW[1] + 300)
        self.turned((0, 2, 1, 3))
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(self.album.copy_path))


class ExportTest(XTest):
    """"&Save All As..." through the real menu and dialog; the files it writes
    are opened by readers nobody here wrote."""

    def setUp(self):
        pictures = coloured_pictures(3)
        pictures.append(split_picture((40, 40, 40), (220, 220, 220)).convert("L"))
        self.album = Album(self.x, pictures, "Export")
        self.process = self.album.start()
        self.album.album_window()
        self.out = os.path.join(self.album.home, "out")
        os.makedirs(self.out)

    def tearDown(self):
        self.album.close()

    def save_all_as(self, name, type_keys=()):
        """Opens "&Save All As..." from the menu, types `name` (replacing the
        name shown), picks a type with `type_keys` in the type box, and
        presses Save."""
        self.album.open_menu(WINDOW[0] + 300, WINDOW[1] + 300)
        self.album.key("s")
        box = self.album.wait_for(lambda: [w for w in self.album.windows("Save As") if w[3] > 300 and w[4] > 200],
                                  10, "the save dialog")[0]
        # The keys must reach the dialog: with no window manager to give it
        # the focus, a dialog's own request can lose to an older time stamp.
        self.album.focus(box[0])
        _, x, y, width, height = box
        self.album.key("ctrl+a")
        self.album.xdotool("type", name)
        time.sleep(0.3)
        if type_keys:
            # The type box sits above the buttons at the dialog's right.
            self.album.click(x + width - 100, y + height - 70)
            time.sleep(0.4)
            self.album.key(*type_keys)
            self.album.key("Return")
            time.sleep(0.3)
        self.album.click(x + width - 50, y + height - 24)  # Save
        return box

    def wait_for_files(self, names):
        paths = [os.path.join(self.out, n) for n in names]
        self.album.wait_for(lambda: all(os.path.exists(p) for p in paths), 15, "the exported files %s" % names)
        time.sleep(0.5)
        return paths

    def picture_colours(self, image, size):
        """(left, right) colours of a picture read by a reader, sampled at a
        quarter and three quarters of its width."""
        image = image.convert("RGB").resize(size)
        return image.getpixel((size[0] // 4, size[1] // 2)), image.getpixel((size[0] * 3 // 4, size[1] // 2))

    def test_bitmaps_open_in_pillow_and_imagemagick(self):
        from PIL import Image
        self.save_all_as(os.path.join(self.out, "photo"))
        paths = self.wait_for_files(["photo%d.bmp" % i for i in range(1, 5)])
        for i, path in enumerate(paths[:3]):
            with Image.open(path) as image:
                self.assertEqual(image.format, "BMP")
                self.assertEqual(image.size, (64, 48))
                left, right = self.picture_colours(image, (64, 48))
                self.assertTrue(close_to(left, LEFT[i]) and close_to(right, RIGHT[i]), (path, left, right))
        with Image.open(paths[3]) as gray:
            self.assertEqual(gray.mode, "P", "grayscale pictures are 8-bit with a colour table")
        described = subprocess.run(["identify", "-format", "%m %w %h %k\\n"] + paths, capture_output=True,
                                   text=True, check=True).stdout.split("\n")
        self.assertTrue(all(line.startswith("BMP") and " 64 48 " in line for line in described if line), described)
        self.assertIsNone(self.process.poll())

    def test_metafiles_open_in_libwmf_and_emf2svg(self):
        from PIL import Image
        self.save_all_as(os.path.join(self.out, "drawing"), ("End",))
        paths = self.wait_for_files(["drawing%d.wmf" % i for i in range(1, 5)])
        for i, path in enumerate(paths[:3]):
            with open(path, "rb") as f:
                self.assertEqual(f.read(4), bytes([0xD7, 0xCD, 0xC6, 0x9A]), "placeable header")
            png = path + ".png"
            subprocess.run(["wmf2gd", "-t", "png", "-o", png, path], check=True, capture_output=True)
            with Image.open(png) as image:
                left, right = self.picture_colours(image, (64, 48))
                self.assertTrue(close_to(left, LEFT[i], 40) and close_to(right, RIGHT[i], 40), (path, left, right))

        # The type stays "Metafiles"; a name that holds ".wmf" before its end
        # keeps the enhanced bytes.
        self.save_all_as(os.path.join(self.out, "my.wmf.files"))
        emf = self.wait_for_files(["my.wmf.f1iles"])[0]
        svg = emf + ".svg"
        subprocess.run(["emf2svg-conv", "-i", emf, "-o", svg], check=True, capture_output=True)
        with open(svg) as f:
            encoded = re.search(r"base64,([^\"]+)\"", f.read()).group(1)
        import base64
        import io
        with Image.open(io.BytesIO(base64.b64decode(encoded))) as image:
            self.assertEqual(image.size, (64, 48))
            left, right = self.picture_colours(image, (64, 48))
            self.assertTrue(close_to(left, LEFT[0]) and close_to(right, RIGHT[0]), (left, right))

    def test_jpeg_export_writes_the_albums_bytes(self):
        self.save_all_as(os.path.join(self.out, "copy"), ("Home",))
        paths = self.wait_for_files(["copy%d.jpg" % i for i in range(1, 5)])
        with open(self.album.path, "rb") as f:
            album = f.read()
        # Each file is its picture's extent of the album, byte for byte.
        import struct
        count = struct.unpack("<i", album[-4:])[0]
        table = len(album) - 4 - 4 * count
        offsets = list(struct.unpack("<%di" % count, album[table:table + 4 * count])) + [table]
        self.assertEqual(count, len(paths))
        for i, path in enumerate(paths):
            with open(path, "rb") as f:
                self.assertEqual(f.read(), album[offsets[i]:offsets[i + 1]], path)


class FractionalScaleTest(unittest.TestCase):
    """A desktop at 150 % on X11: GDK's window scale stays 1, the fonts'
    resolution says 144 dpi (XSETTINGS' Xft/DPI, as desktops set it)."""

    def setUp(self):
        self.x = XServer()
        self.settings = tempfile.NamedTemporaryFile("w", prefix="pagefold-xsettings.", delete=False)
        self.settings.write("Xft/DPI 147456\n")
        self.settings.close()
        self.daemon = subprocess.Popen(["xsettingsd", "-c", self.settings.name],
                                       env=dict(os.environ, DISPLAY=self.x.display),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # It owns the settings selection once it says so.
        for line in self.daemon.stderr:
            if "Took ownership" in line:
                break
        self.album = None

    def tearDown(self):
        if self.album:
            self.album.close()
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        self.daemon.stderr.close()
        os.unlink(self.settings.name)
        self.x.stop()

    def test_the_book_follows_the_font_scale_and_takes_clicks_where_it_shows_them(self):
        self.album = Album(self.x, coloured_pictures(), "Holiday")
        self.album.start()
        # 677 x 535 at 1.5, centred on the 1024 x 768 screen.
        window = self.album.wait_for(lambda: [w for w in self.album.windows() if w[3:] == (1016, 803)], 10,
                                     "the album window at 150 %")[0]
        left, top = window[1], window[2]
        self.assertLessEqual(abs(left + 1016 // 2 - 1024 // 2), 1, "centred across the screen")
        self.assertGreaterEqual(top, 0)
        # A click on the cover (the window's (500, 300)) turns it.
        self.album.click(left + 750, top + 450)

        def upper_right():
            shot = self.album.screenshot()
            return close_to(shot.getpixel((left + int(400 * 1.5), top + int(143 * 1.5))), LEFT[0]) and \
                close_to(shot.getpixel((left + int(600 * 1.5), top + int(143 * 1.5))), RIGHT[0])
        self.album.wait_for(upper_right, 5, "picture 1 on the upper right-hand page, at 1.5 times its place")


if __name__ == "__main__":
    unittest.main(verbosity=2)
