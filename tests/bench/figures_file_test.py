#!/usr/bin/env python3
"""The figures file keeps every section but the one written, byte for byte."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import figures_file  # noqa: E402

TWO_SECTIONS = ("# Figures\n\nintro\n\n<!-- a: begin -->\nold a\n<!-- a: end -->\n\nprose\n\n"
                "<!-- b: begin -->\nold b\n<!-- b: end -->\ntail\n")


class UpdatedTest(unittest.TestCase):
    def test_sections(self):
        cases = [
            ("replaces its own section only", TWO_SECTIONS, "a", "new a\n",
             TWO_SECTIONS.replace("old a", "new a")),
            ("replaces the last section, keeps what follows", TWO_SECTIONS, "b", "new b",
             TWO_SECTIONS.replace("old b", "new b")),
            ("appends a section not there yet", "# Figures\n", "c", "c rows",
             "# Figures\n\n<!-- c: begin -->\nc rows\n<!-- c: end -->\n"),
            ("a begin without its end is no section: appended, the text kept",
             "x\n<!-- a: begin -->\ncut\n", "a", "new",
             "x\n<!-- a: begin -->\ncut\n\n<!-- a: begin -->\nnew\n<!-- a: end -->\n"),
        ]
        for title, text, name, body, expected in cases:
            with self.subTest(title):
                self.assertEqual(figures_file.updated(text, name, body), expected)

    def test_write_section_makes_the_file_then_keeps_the_rest(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "FIGURES.md")
            figures_file.write_section(path, "a", "first")
            figures_file.write_section(path, "b", "other")
            figures_file.write_section(path, "a", "second")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertTrue(text.startswith(figures_file.HEADER))
            self.assertIn("<!-- a: begin -->\nsecond\n<!-- a: end -->", text)
            self.assertIn("<!-- b: begin -->\nother\n<!-- b: end -->", text)
            self.assertNotIn("first", text)
            self.assertEqual(os.listdir(d), ["FIGURES.md"])


if __name__ == "__main__":
    unittest.main()
