#!/usr/bin/env python3
"""Tests of the shell completions of corvane: the bash script, sourced in `bash -c`
with COMP_WORDS set as bash sets them, completes the commands, each command's options
as the command's --help names them and the export formats the program lists; the zsh
script is valid zsh.

    test_completions.py CORVANE BASH_SCRIPT ZSH_SCRIPT
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

CORVANE = BASH_SCRIPT = ZSH_SCRIPT = None
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def run(*args):
    done = subprocess.run([CORVANE, *args], capture_output=True, encoding="utf-8")
    assert done.returncode == 0, (args, done.returncode, done.stderr)
    return done.stdout


def help_commands():
    block = run("--help").split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    return sorted({m.group(1) for m in re.finditer(r"^  ([a-z][\w-]*)", block, re.M)})


def help_options(command):
    block = run(command, "--help").split("\nOptions:\n", 1)[1].split("\n\n", 1)[0]
    terms = [line[2:].split("  ")[0] for line in block.split("\n") if line.startswith("  -")]
    return sorted({word.rstrip(",") for term in terms for word in term.split() if word.startswith("-")})


def complete(words, with_helpers=False, cwd=None):
    """The completions bash offers for words (the last one is being completed)."""
    preamble = "source %s\n" % shlex.quote(BASH_COMPLETION) if with_helpers else ""
    script = preamble + (
        "source %s\n"
        "declare -F _corvane >/dev/null || exit 3\n"
        "COMP_WORDS=(%s)\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
        "_corvane corvane \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%%s\\n' \"${COMPREPLY[@]}\"\n"
    ) % (shlex.quote(BASH_SCRIPT), " ".join(shlex.quote(w) for w in [CORVANE, *words]))
    done = subprocess.run(["bash", "-c", script], capture_output=True, encoding="utf-8", cwd=cwd)
    if done.returncode != 0:
        raise AssertionError("bash: %s" % done.stderr)
    return sorted(line for line in done.stdout.split("\n") if line)


class BashCompletionTest(unittest.TestCase):
    helpers = False

    def setUp(self):
        if self.helpers and not os.path.exists(BASH_COMPLETION):
            self.skipTest("bash-completion is not installed (%s missing)" % BASH_COMPLETION)

    def complete(self, *words, cwd=None):
        return complete(list(words), self.helpers, cwd)

    def test_command_names(self):
        self.assertEqual(self.complete("ex"), ["export"])
        self.assertEqual(self.complete("l"), ["load-folder"])
        self.assertEqual(self.complete(""), help_commands())
        self.assertEqual(self.complete("--data-dir", "/tmp", "ca"), ["card"])

    def test_export_formats_are_the_program_list(self):
        formats = sorted(run("export", "--list-formats").split())
        self.assertIn("kmi", formats)
        self.assertEqual(self.complete("export", ""), formats)
        self.assertEqual(self.complete("export", "html-"), ["html-joined", "html-venues"])
        # only the first operand is a format
        self.assertNotIn("kmi", self.complete("export", "kmi", ""))

    def test_options_of_each_command_are_those_of_its_help(self):
        for command in help_commands():
            with self.subTest(command=command):
                self.assertEqual(self.complete(command, "-"), help_options(command))

    def test_archives_are_files_and_load_folder_takes_folders(self):
        with tempfile.TemporaryDirectory() as top:
            os.mkdir(os.path.join(top, "days"))
            open(os.path.join(top, "hb261129.lzh"), "w").close()
            self.assertEqual(self.complete("open", "hb", cwd=top), ["hb261129.lzh"])
            self.assertEqual(self.complete("famous", "import", "hb", cwd=top), ["hb261129.lzh"])
            self.assertEqual(self.complete("load-folder", "", cwd=top), ["days"])
            self.assertEqual(self.complete("--data-dir", "", cwd=top), ["days"])
            self.assertEqual(self.complete("famous", ""), ["import", "list"])
            self.assertEqual(self.complete("ipat", ""), ["balance", "odds", "vote"])
            self.assertEqual(self.complete("ipat", "--confirm-total", ""), [])


class BashCompletionWithHelpersTest(BashCompletionTest):
    """The same, with bash-completion's helpers loaded (as in an interactive shell)."""

    helpers = True


class ZshCompletionTest(unittest.TestCase):
    def test_script_is_valid_zsh(self):
        if not shutil.which("zsh"):
            self.skipTest("zsh is not installed")
        done = subprocess.run(["zsh", "-n", ZSH_SCRIPT], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stderr), (0, ""))


if __name__ == "__main__":
    CORVANE, BASH_SCRIPT, ZSH_SCRIPT = (os.path.abspath(p) for p in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], "-v"])
