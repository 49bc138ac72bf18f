#!/usr/bin/env python3
"""Tests of the screenshot tool (tools/screenshots, run by scripts/screenshots): into an
empty folder it takes every picture the help page shows and the README's pictures, and
the picture at screen scale 2 has exactly twice the pixels of the main window at scale
1 each way, so the whole window follows the scale.

    test_screenshots.py SCREENSHOTS HELP_PAGE
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

SCREENSHOTS = HELP_PAGE = None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    return struct.unpack(">II", head[16:24])


class ScreenshotToolTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        cls.done = subprocess.run([SCREENSHOTS, cls.folder.name], capture_output=True, encoding="utf-8",
                                  env=env, timeout=300)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def path(self, *parts):
        return os.path.join(self.folder.name, *parts)

    def test_takes_every_picture_of_the_help_page_and_the_readme(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        with open(HELP_PAGE, encoding="utf-8") as f:
            shown = set(re.findall(r'<img src="([^"]+)"', f.read()))
        self.assertTrue(shown)
        for picture in sorted(shown):
            png_size(self.path("share", "corvane-prime", "help", picture))
        for picture in ("main-window.png", "main-window-gold.png", "main-window-2x.png"):
            png_size(self.path("docs", picture))

    def test_picture_at_scale_two_has_twice_the_pixels_each_way(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        width, height = png_size(self.path("docs", "main-window.png"))
        self.assertEqual(png_size(self.path("docs", "main-window-2x.png")), (2 * width, 2 * height))


if __name__ == "__main__":
    SCREENSHOTS, HELP_PAGE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
