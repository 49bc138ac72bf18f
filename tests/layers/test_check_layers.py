#!/usr/bin/env python3
"""Tests of scripts/check-layers on a small source tree that keeps to the layers.

Usage: test_check_layers.py [PATH_TO_CHECK_LAYERS]

The fixture passes as it is; each case below breaks it in one place, on a fresh
copy, and the checker has to name exactly that file and line.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "fixture", "src")
CHECKER = os.path.join(HERE, "..", "..", "scripts", "check-layers")

# (what is wrong, {file: lines appended}, [(expected "file:line", text of that report)]).
# A file that is not in the fixture is created with just the given lines.
VIOLATIONS = [
    ("upward include", {"base/Strings.h": ['#include "racedata/Records.h"']},
     [("base/Strings.h:3", "base (layer 0) may not include racedata (layer 1)")]),
    ("side include between level-4 folders",
     {"indexdb/Store.cpp": ['#include "racedata/Records.h"', '#include "export/Other.h"']},
     [("indexdb/Store.cpp:2", "indexdb (layer 4) may not include export (layer 4)")]),
    ("the bet-lines exception is only for level 4", {"racecard/Card.h": ['#include "export/BetLines.h"']},
     [("racecard/Card.h:3", "racecard (layer 3) may not include export (layer 4)")]),
    ("one subsystem's ui using another's", {"analysis/ui/Panel.h": ['#include "racecard/ui/CardView.h"']},
     [("analysis/ui/Panel.h:4", "analysis/ui (layer 7) may not include racecard/ui (layer 7)")]),
    ("cli using window code", {"cli/main.cpp": ['#include "app/ui/MainWindow.h"']},
     [("cli/main.cpp:5", "cli (layer 7) may not include app/ui (layer 8)")]),
    ("app/ui using cli", {"app/ui/MainWindow.h": ['#include "cli/Options.h"']},
     [("app/ui/MainWindow.h:6", "app/ui (layer 8) may not include cli (layer 7)")]),
    ("app using its own ui folder", {"app/Settings.h": ['#include "app/ui/MainWindow.h"']},
     [("app/Settings.h:5", "app (layer 5) may not include app/ui (layer 8)")]),
    ("base/ui using a subsystem", {"base/ui/Widgets.h": ['#include "analysis/Index.h"']},
     [("base/ui/Widgets.h:3", "base/ui (layer 6) may not include analysis (layer 2)")]),
    ("include relative to the file lands in ui", {"analysis/Trend.cpp": ['#include "ui/Panel.h"']},
     [("analysis/Trend.cpp:1", "analysis (layer 2) may not include analysis/ui (layer 7)")]),
    ("spaced directive", {"racedata/Records.h": ['#  include "app/Settings.h"']},
     [("racedata/Records.h:5", "racedata (layer 1) may not include app (layer 5)")]),
    ("comment opener inside a string or a line comment",
     {"racedata/Glob.cpp": ["// reads days/*.xd2", 'static const char* kPattern = "days/*.xd2";',
                            '#include "app/Settings.h"']},
     [("racedata/Glob.cpp:3", "racedata (layer 1) may not include app (layer 5)")]),
    ("folder not in the table",
     {"stable/Horse.h": ["#pragma once"], "app/Stable.cpp": ['#include "stable/Horse.h"']},
     [("stable/Horse.h:1", "stable - folder not in the layer table"),
      ("app/Stable.cpp:1", "app (layer 5) may not include stable (not in the layer table)")]),
    ("missing header", {"analysis/Index.h": ['#include "racedata/Gone.h"']},
     [("analysis/Index.h:4", "no such header")]),
]


def run(checker, root):
    return subprocess.run([sys.executable, checker, root], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    checker = CHECKER

    def test_fixture_is_in_order(self):
        result = run(self.checker, FIXTURE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, r"^layers: \d+ files, \d+ includes, all in order\n$")

    def test_each_violation_is_reported_at_its_line(self):
        for what, edits, expected in VIOLATIONS:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                root = os.path.join(tmp, "src")
                shutil.copytree(FIXTURE, root)
                for path, lines in edits.items():
                    target = os.path.join(root, path)
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    with open(target, "a") as f:
                        f.write("\n".join(lines) + "\n")

                result = run(self.checker, root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                *reports, summary = result.stdout.splitlines()
                self.assertTrue(summary.startswith("layers: "), result.stdout)
                # Exactly the broken lines are reported, each once, and nothing else.
                self.assertEqual(sorted(r.split(": ", 1)[0] for r in reports),
                                 sorted(where for where, _ in expected), result.stdout)
                for where, message in expected:
                    report = next(r for r in reports if r.startswith(where + ": "))
                    self.assertIn(message, report)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        CheckLayersTest.checker = sys.argv.pop(1)
    unittest.main(verbosity=2)
