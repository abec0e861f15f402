#!/usr/bin/env python3
"""What the installed programs and the package carry beside the code: the
--version and --help answers, the manual pages, the menu entry and the
software-centre entry.

CMake passes the paths in the environment (tests/CMakeLists.txt):
KORVANTA_VERSION, KORVANTA_CLI, KORVANTA_WINDOW (empty without the window),
KORVANTA_MAN_DIR, KORVANTA_DESKTOP, KORVANTA_METAINFO, KORVANTA_SOURCE_DIR.
"""
import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

VERSION = os.environ["KORVANTA_VERSION"]
CLI = os.environ["KORVANTA_CLI"]
WINDOW = os.environ.get("KORVANTA_WINDOW", "")
MAN_DIR = Path(os.environ["KORVANTA_MAN_DIR"])
DESKTOP = Path(os.environ["KORVANTA_DESKTOP"])
METAINFO = Path(os.environ["KORVANTA_METAINFO"])
SOURCE_DIR = Path(os.environ["KORVANTA_SOURCE_DIR"])

# The environment of a machine without a display.
NO_DISPLAY = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(argv, env=NO_DISPLAY):
    return subprocess.run(argv, capture_output=True, text=True, timeout=60, env=env)


def programs():
    """The programs built here, by name."""
    found = {"korvanta-cli": CLI}
    if WINDOW:
        found["korvanta"] = WINDOW
    return found


def long_options(text):
    """The --options named in a text; roff's \\- counts as -."""
    return set(re.findall(r"(?<![\w-])--[a-z0-9]+", text.replace("\\-", "-")))


class InfoOptionsTest(unittest.TestCase):
    def test_version_is_the_project_version_wherever_it_stands(self):
        cases = [("korvanta-cli", ["--version"]),
                 ("korvanta-cli", ["--city", "上海", "--version"]),
                 ("korvanta", ["--version"]),
                 ("korvanta", ["-style", "fusion", "--version"])]
        for name, args in cases:
            if name not in programs():
                continue
            with self.subTest(name=name, args=args):
                result = run([programs()[name], *args])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, f"{name} {VERSION}\n")
                self.assertEqual(result.stderr, "")

    @unittest.skipUnless(WINDOW, "built without the window")
    def test_window_help_needs_no_display(self):
        # Without a display the window itself cannot start: so the answer
        # below cannot have come from a started window.
        self.assertNotEqual(run([WINDOW]).returncode, 0)
        for flag in ("--help", "-h"):
            with self.subTest(flag=flag):
                result = run([WINDOW, flag])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("Usage: korvanta "), result.stdout)
                # --watch is korvanta-cli's, named where --kept says who opens the window so.
                self.assertEqual(long_options(result.stdout),
                                 {"--help", "--version", "--kept", "--watch"})
                self.assertIn("http_proxy", result.stdout)
                self.assertEqual(result.stderr, "")

    @unittest.skipUnless(WINDOW, "built without the window")
    def test_window_says_when_it_cannot_write_the_answer(self):
        with open("/dev/full", "w") as full:
            result = subprocess.run([WINDOW, "--version"], stdout=full, stderr=subprocess.PIPE,
                                    text=True, timeout=60, env=NO_DISPLAY)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write", result.stderr)


class ManPageTest(unittest.TestCase):
    def test_pages_render_without_warnings(self):
        for name in programs():
            with self.subTest(page=name):
                page = MAN_DIR / f"{name}.1"
                result = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)],
                             env={**NO_DISPLAY, "LC_ALL": "C.UTF-8", "MANROFFSEQ": ""})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertIn(f'"Korvanta {VERSION}"', page.read_text(encoding="utf-8"))

    def test_pages_name_the_options_of_the_help_and_no_others(self):
        for name, path in programs().items():
            with self.subTest(page=name):
                help_text = run([path, "--help"]).stdout
                page = (MAN_DIR / f"{name}.1").read_text(encoding="utf-8")
                self.assertTrue(long_options(help_text))
                self.assertEqual(long_options(page), long_options(help_text))


@unittest.skipUnless(WINDOW, "built without the window")
class DesktopMetadataTest(unittest.TestCase):
    def test_desktop_entry_is_valid(self):
        result = run(["desktop-file-validate", str(DESKTOP)])
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, output)
        # Hints are advice; errors and warnings are not.
        self.assertNotRegex(output, r": (error|warning): ")

    def test_metainfo_is_valid(self):
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", str(METAINFO)])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_metainfo_names_the_desktop_entry_the_release_and_the_pictures(self):
        component = ElementTree.parse(METAINFO).getroot()
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), DESKTOP.name)
        self.assertEqual(component.find("releases/release").get("version"), VERSION)
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        for tag in ("name", "summary", "description/p"):
            with self.subTest(tag=tag):
                langs = {element.get(lang) for element in component.findall(tag)}
                self.assertEqual(langs, {None, "zh-CN"})
        pictures = [Path(image.text).name for image in component.findall("screenshots/screenshot/image")]
        self.assertTrue(pictures)
        for picture in pictures:
            with self.subTest(picture=picture):
                self.assertTrue((SOURCE_DIR / "docs" / picture).is_file())


if __name__ == "__main__":
    unittest.main(verbosity=2)
