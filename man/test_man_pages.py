#!/usr/bin/env python3
"""Tests of the rendered manual pages: corvane(1) tells every command and option the
program's --help tells, and the lint tools that are installed find nothing to warn of.

    test_man_pages.py CORVANE PAGE...   (the first page is corvane(1))
"""

import re
import shutil
import subprocess
import sys
import unittest

CORVANE = None
PAGES = []


def run(*args):
    done = subprocess.run([CORVANE, *args], capture_output=True, encoding="utf-8")
    assert done.returncode == 0, (args, done.returncode, done.stderr)
    return done.stdout


def listed_commands():
    """The command names of the "Commands:" list of `corvane --help`."""
    text = run("--help")
    block = text.split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    return sorted({m.group(1) for m in re.finditer(r"^  ([a-z][\w-]*)", block, re.M)})


def listed_options(command):
    """The option names of the "Options:" list of `corvane COMMAND --help`."""
    text = run(command, "--help")
    block = text.split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    terms = [line[2:].split("  ")[0] for line in block.split("\n") if line.startswith("  -")]
    return sorted({word.rstrip(",") for term in terms for word in term.split() if word.startswith("-")})


def unescaped(roff):
    return re.sub(r"\\f[BIRP]", "", roff).replace("\\-", "-").replace("\\&", "")


def subsection(page, name):
    """The text of the page's subsection (.SS) name, up to the next (sub)section."""
    m = re.search(r"^\.SS %s\n(.*?)(?=^\.S[HS] |\Z)" % re.escape(name), page, re.M | re.S)
    return m.group(1) if m else None


class CorvanePageTest(unittest.TestCase):
    def setUp(self):
        with open(PAGES[0], encoding="utf-8") as f:
            self.page = unescaped(f.read())

    def test_every_command_of_help_has_its_subsection(self):
        commands = listed_commands()
        self.assertIn("export", commands)  # the parse of --help found the list
        for command in commands:
            self.assertIsNotNone(subsection(self.page, command), command)

    def test_every_option_of_a_command_help_is_in_its_subsection(self):
        for command in listed_commands():
            lines = (subsection(self.page, command) or "").split("\n")
            terms = {word.rstrip(",") for tag, term in zip(lines, lines[1:]) if tag == ".TP" for word in term.split()}
            for option in listed_options(command):
                if option != "--help":
                    self.assertIn(option, terms, command)

    def test_global_options_are_in_options_section(self):
        m = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", self.page, re.M | re.S)
        self.assertIsNotNone(m)
        for option in ("--data-dir DIR", "--help", "--version"):
            self.assertIn("\n" + option + "\n", m.group(1))


class LintTest(unittest.TestCase):
    def test_groff_warns_of_nothing(self):
        if not shutil.which("groff"):
            self.skipTest("groff is not installed")
        for page in PAGES:
            done = subprocess.run(["groff", "-ww", "-man", "-z", "-Tutf8", page], capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stderr), (0, ""), page)

    def test_mandoc_warns_of_nothing(self):
        if not shutil.which("mandoc"):
            self.skipTest("mandoc is not installed")
        for page in PAGES:
            done = subprocess.run(["mandoc", "-Tlint", "-Wwarning", page], capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""), page)


if __name__ == "__main__":
    CORVANE, PAGES = sys.argv[1], sys.argv[2:]
    unittest.main(argv=[sys.argv[0], "-v"])
