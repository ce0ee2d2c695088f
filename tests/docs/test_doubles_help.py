#!/usr/bin/env python3
"""Every double in tools/ answers --help with its usage on standard output and exit status 0, and starts nothing:
it creates no file or folder (a first word taken for a folder made one named --help), opens no port, and ends at
once. A word that starts with '-' and is no option of a double is refused with its usage (exit status 2)."""
import os
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
DOUBLES = ["sefaz-double", "tef-double", "smarttef-double", "printer-double", "pinpad-double"]


def run(name, *args):
    program = os.path.join(BUILD, "tools", name, name)
    with tempfile.TemporaryDirectory() as work:
        r = subprocess.run([program, *args], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=20)
        return r, sorted(os.listdir(work))


class DoublesHelp(unittest.TestCase):
    def test_help_prints_the_usage_and_creates_nothing(self):
        for name in DOUBLES:
            for option in ("--help", "-h"):
                with self.subTest(double=name, option=option):
                    r, left = run(name, option)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertTrue(r.stdout.startswith("uso: " + name), r.stdout)
                    self.assertEqual(left, [])

    def test_an_unknown_option_is_refused_and_creates_nothing(self):
        for name in ("tef-double", "smarttef-double", "pinpad-double"):
            with self.subTest(double=name):
                r, left = run(name, "--pasta-que-nao-existe")
                self.assertEqual(r.returncode, 2, r.stdout)
                self.assertIn("uso: " + name, r.stderr)
                self.assertEqual(left, [])


if __name__ == "__main__":
    unittest.main()
