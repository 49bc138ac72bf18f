#!/usr/bin/env python3
"""Tests of the help page share/corvane-prime/help/index.html (F1 in the desktop
program): its links lead somewhere, its pictures are there and every picture of its
folder is shown, the table of contents names every section, and the command-line
section names every command and every export format that corvane itself lists.

    test_help_page.py CORVANE HELP_FOLDER
"""

import html.parser
import os
import re
import subprocess
import sys
import unittest

CORVANE = HELP_FOLDER = None


class Page(html.parser.HTMLParser):
    """The ids, links, pictures, sections and code texts of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links, self.pictures, self.sections, self.codes = [], [], [], [], []
        self.nav_links = []
        self._in_nav = 0
        self._code = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "nav":
            self._in_nav += 1
        if tag == "a" and "href" in a:
            self.links.append(a["href"])
            if self._in_nav:
                self.nav_links.append(a["href"])
        if tag == "img":
            self.pictures.append(a.get("src", ""))
        if tag == "h2" and "id" in a and not self._in_nav:
            self.sections.append(a["id"])
        if tag == "code":
            self._code = ""

    def handle_endtag(self, tag):
        if tag == "nav":
            self._in_nav -= 1
        if tag == "code" and self._code is not None:
            self.codes.append(self._code)
            self._code = None

    def handle_data(self, data):
        if self._code is not None:
            self._code += data


def run(*args):
    done = subprocess.run([CORVANE, *args], capture_output=True, encoding="utf-8")
    assert done.returncode == 0, (args, done.returncode, done.stderr)
    return done.stdout


def help_commands():
    block = run("--help").split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    return sorted({m.group(1) for m in re.finditer(r"^  ([a-z][\w-]*)", block, re.M)})


class HelpPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = Page()
        with open(os.path.join(HELP_FOLDER, "index.html"), encoding="utf-8") as f:
            cls.page.feed(f.read())

    def test_every_anchor_is_once_on_the_page_and_every_link_to_one_leads_there(self):
        ids = self.page.ids
        self.assertEqual(sorted(set(ids)), sorted(ids), "an id given twice")
        for link in self.page.links:
            if link.startswith("#"):
                self.assertIn(link[1:], ids, link)

    def test_table_of_contents_names_every_section(self):
        named = {link[1:] for link in self.page.nav_links}
        for section in self.page.sections:
            self.assertIn(section, named, section)

    def test_pictures_shown_are_the_pictures_of_the_folder(self):
        for picture in self.page.pictures:
            self.assertRegex(picture, r"^[\w.-]+\.png$", "a picture outside the help folder")
            path = os.path.join(HELP_FOLDER, picture)
            self.assertTrue(os.path.isfile(path), picture)
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", picture)
        in_folder = sorted(n for n in os.listdir(HELP_FOLDER) if n.endswith(".png"))
        self.assertEqual(sorted(set(self.page.pictures)), in_folder, "a picture of the folder is not shown")

    def test_command_line_section_names_every_command_and_export_format(self):
        codes = self.page.codes
        for command in help_commands():
            self.assertTrue(any(c == command or c.startswith(command + " ") for c in codes),
                            "corvane " + command + " is not described")
        for fmt in run("export", "--list-formats").split():
            self.assertIn(fmt, codes, "the export format " + fmt + " is not named")


if __name__ == "__main__":
    CORVANE, HELP_FOLDER = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
