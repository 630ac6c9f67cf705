"""pagefold-make --fit: every kind of picture it meets, each result decoded
and compared with the source resampled by Pillow; what fits already goes in
byte for byte."""
import io
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageCms, ImageDraw, JpegImagePlugin

BUILD_DIR = os.environ.get("BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
MAKER = os.path.join(BUILD_DIR, "pagefold-make")
ICC = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()


def painted(size, mode="RGB"):
    """Gradients and shapes, as a photograph's smooth areas and edges."""
    w, h = size
    picture = Image.new("RGB", size)
    pixels = picture.load()
    for y in range(h):
        for x in range(w):
            pixels[x, y] = (x * 255 // w, y * 255 // h, (x + y) * 255 // (w + h))
    draw = ImageDraw.Draw(picture)
    draw.ellipse((w // 5, h // 5, w // 2, h // 2), fill=(240, 200, 40))
    draw.rectangle((w // 2, h // 2, w * 4 // 5, h * 4 // 5), fill=(30, 60, 200))
    if mode == "L":
        return picture.convert("L")
    if mode == "CMYK":
        # No black ink: every way of turning CMYK into RGB agrees then.
        return Image.merge("CMYK", (Image.eval(picture.getchannel(0), lambda v: 255 - v),
                                    Image.eval(picture.getchannel(1), lambda v: 255 - v),
                                    Image.eval(picture.getchannel(2), lambda v: 255 - v),
                                    Image.new("L", size, 0)))
    return picture


def striped(size):
    """Columns of one pixel, black and white: averaged they are gray, picked
    they stay black or white."""
    picture = Image.new("L", size, 0)
    draw = ImageDraw.Draw(picture)
    for x in range(0, size[0], 2):
        draw.line((x, 0, x, size[1]), fill=255)
    return picture.convert("RGB")


def exif_block(orientation, size):
    exif = Image.Exif()
    exif[0x0112] = orientation
    exif[0x010F] = "Pagefold Test Camera"
    exif[0x8769] = {0xA002: size[0], 0xA003: size[1]}
    return exif


def mean_error(a, b):
    assert a.size == b.size and a.mode == b.mode, (a.size, b.size, a.mode, b.mode)
    data_a, data_b = a.tobytes(), b.tobytes()
    return sum(abs(x - y) for x, y in zip(data_a, data_b)) / len(data_a)


class FitTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="pagefold-fit.")
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, picture, orientation=1, subsampling=2):
        path = os.path.join(self.dir, name)
        options = dict(quality=92, subsampling=subsampling)
        if picture.mode != "CMYK":
            options["icc_profile"] = ICC
        stored = picture
        if orientation == 6:
            # Stored sideways, as a phone stores a portrait picture.
            stored = picture.transpose(Image.Transpose.ROTATE_90)
        options["exif"] = exif_block(orientation, stored.size).tobytes()
        stored.save(path, "JPEG", **options)
        return path

    def make(self, paths, *options):
        album = os.path.join(self.dir, "album")
        run = subprocess.run([MAKER, "-o", album] + list(options) + paths, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        listing = subprocess.run([MAKER, "--list", album], capture_output=True, text=True, check=True).stdout
        with open(album, "rb") as f:
            data = f.read()
        pictures = []
        for line in listing.splitlines()[2:]:
            words = line.split()
            offset, length = int(words[1]), int(words[2])
            pictures.append(data[offset:offset + length])
        return pictures, run.stderr

    def test_every_kind_of_picture(self):
        cases = [
            # name, source, orientation, subsampling, expected size, fitted
            ("larger", painted((1200, 900)), 1, 2, (400, 300), True),
            ("smaller", painted((300, 200)), 1, 2, (300, 200), False),
            ("exactly the box", painted((400, 300)), 1, 2, (400, 300), False),
            ("portrait", painted((900, 1200)), 1, 2, (300, 400), True),
            ("gray", painted((1000, 800), "L"), 1, 2, (400, 320), True),
            ("CMYK", painted((800, 600), "CMYK"), 1, 2, (400, 300), True),
            ("full-resolution colour", painted((1200, 600)), 1, 0, (400, 200), True),
            # Stored 1200 x 896: whole blocks, so the lossless turn trims nothing.
            ("stored sideways (orientation 6)", painted((896, 1200)), 6, 2, (299, 400), True),
        ]
        paths = [self.write("%d.jpg" % i, c[1], c[2], c[3]) for i, c in enumerate(cases)]
        pictures, said = self.make(paths, "--fit", "400", "--quality", "90")
        self.assertEqual(len(pictures), len(cases))
        for (name, source, orientation, subsampling, size, fitted), path, stored in zip(cases, paths, pictures):
            with self.subTest(name):
                with open(path, "rb") as f:
                    original = f.read()
                if not fitted:
                    self.assertEqual(stored, original, "put in byte for byte")
                    continue
                result = Image.open(io.BytesIO(stored))
                self.assertEqual(result.size, size)
                expected_mode = "L" if source.mode == "L" else "RGB"
                self.assertEqual(result.mode, expected_mode)
                self.assertEqual(JpegImagePlugin.get_sampling(result), -1 if source.mode == "L" else
                                 (0 if subsampling == 0 else 2), "colour sampling")
                reference = source.convert(expected_mode).resize(size, Image.Resampling.BOX)
                error = mean_error(result, reference)
                self.assertLess(error, 2.0)
                if source.mode != "CMYK":
                    self.assertEqual(result.info.get("icc_profile"), ICC, "the ICC profile kept")
                exif = result.getexif()
                self.assertEqual(exif.get(0x0112), 1, "orientation 1")
                self.assertEqual(exif.get(0x010F), "Pagefold Test Camera", "the EXIF kept")
                self.assertEqual((exif.get_ifd(0x8769).get(0xA002), exif.get_ifd(0x8769).get(0xA003)), size,
                                 "the EXIF's size is the new one")
        self.assertIn("8 pictures, 1 turned upright, 6 fitted", said)
        self.assertIn("as taken)", said)

    def test_fine_detail_is_averaged_not_picked(self):
        # Columns of one pixel reduced to a third: picking pixels would keep
        # them black and white; averaging (in the DCT scaling, then by area)
        # leaves grays only.
        path = self.write("stripes.jpg", striped((1200, 900)), subsampling=0)
        pictures, _ = self.make([path], "--fit", "400")
        result = Image.open(io.BytesIO(pictures[0])).convert("L")
        self.assertEqual(result.size, (400, 300))
        values = result.getdata()
        extreme = sum(1 for v in values if v < 40 or v > 215)
        self.assertLess(extreme, len(values) // 100, "no more than 1 % near black or white")

    def test_a_wide_box_and_kept_orientation(self):
        path = self.write("sideways.jpg", painted((600, 800)), 6)
        pictures, _ = self.make([path], "--fit", "200x100", "--keep-orientation")
        result = Image.open(io.BytesIO(pictures[0]))
        # Stored 800 x 600 and kept so: fitted into 200 x 100 as stored.
        self.assertEqual(result.size, (133, 100))
        self.assertEqual(result.getexif().get(0x0112), 6, "the orientation kept with the pixels as stored")

    def test_sizes_and_qualities_that_are_no_sizes_are_refused(self):
        path = self.write("a.jpg", painted((64, 48)))
        for options in (["--fit", "big"], ["--fit", "0"], ["--fit", "2560x"], ["--fit", "8"],
                        ["--fit", "400", "--quality", "0"], ["--fit", "400", "--quality", "101"],
                        ["--quality", "80"]):
            with self.subTest(" ".join(options)):
                run = subprocess.run([MAKER, "-o", os.path.join(self.dir, "album")] + options + [path],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn("pagefold-make: ", run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "album")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
