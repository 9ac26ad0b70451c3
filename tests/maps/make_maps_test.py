#!/usr/bin/env python3
"""The map generators on input they must refuse, and the geometry they rely on."""

import os
import shutil
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "maps")
sys.path.insert(0, TOOLS)

import geo  # noqa: E402
import make_maps  # noqa: E402

BIBLE = make_maps.read_bible()


class GeneratorRefusesBadInput(unittest.TestCase):
    def refusal(self, table, row):
        """Runs the generator's reading on a copy of the tables with `row` appended to `table`; returns the error
        message and the row's line number."""
        folder = tempfile.mkdtemp()
        saved = make_maps.HERE
        try:
            for name in ("maps.tsv", "places.tsv", "water.tsv"):
                shutil.copy(os.path.join(TOOLS, name), folder)
            os.symlink(os.path.join(TOOLS, "openbible"), os.path.join(folder, "openbible"))
            with open(os.path.join(folder, table), "a", encoding="utf-8") as f:
                f.write(row + "\n")
            with open(os.path.join(folder, table), encoding="utf-8") as f:
                line = len(f.read().split("\n")) - 1
            make_maps.HERE = folder
            maps = make_maps.read_maps()
            with self.assertRaises(geo.InputError) as caught:
                make_maps.read_labels(maps, BIBLE)
                make_maps.read_water(maps)
            return str(caught.exception), line
        finally:
            make_maps.HERE = saved
            shutil.rmtree(folder)

    def test_bad_rows_are_named_by_file_and_line(self):
        cases = [
            ("places.tsv", "two\ttown\tnazareth\tНазарет", "expected 5 tab-separated fields"),
            ("places.tsv", "two\tvillage\tnazareth\tНазарет\t-", "expected a kind"),
            ("places.tsv", "four\ttown\tnazareth\tНазарет\t-", "expected map names"),
            ("places.tsv", "two\ttown\tno-such-place\tНазарет\t-", "no place 'no-such-place'"),
            ("places.tsv", "two\tregion\t35.3,north\tГалилея\t-", "expected 'LONGITUDE,LATITUDE'"),
            ("places.tsv", "two\ttown\t35.3,32.7\tНазарет\t-", "must be an OpenBible.info place"),
            ("places.tsv", "two\ttown\tnazareth\tНазарефь\t-", "does not occur"),
            ("places.tsv", "two\tregion\t35.8,32.0\tПерея\t-", "does not occur"),
            ("places.tsv", "two\ttown\tnazareth\tНазарет\tНазарефа", "does not occur"),
            ("places.tsv", "two\tcity\tgadara\tГадара\tГергесинскую", "is not another case"),
            ("places.tsv", "two\tcity\tbabylon-1\tВавилон\t-", "outside the view of map two"),
            ("water.tsv", "one\tswamp\tg44bf0c.simplified.geojson\tx", "expected lake or river"),
            ("water.tsv", "one\triver\tmissing.geojson\tx", "no file"),
        ]
        for table, row, expected in cases:
            with self.subTest(row=row):
                message, line = self.refusal(table, row)
                self.assertIn(f"{table}:{line}:", message)
                self.assertIn(expected, message)


class Geometry(unittest.TestCase):
    def test_clip_ring_to_box(self):
        square = [(0, 0), (4, 0), (4, 4), (0, 4), (0, 0)]
        self.assertEqual(sorted(geo.clip_ring(square, (2, 1, 6, 3))), [(2, 1), (2, 3), (4, 1), (4, 3)])
        self.assertEqual(geo.clip_ring(square, (5, 5, 6, 6)), [])

    def test_clip_line_breaks_where_it_leaves(self):
        line = [(0, 0), (1, 0), (5, 0), (2, 0), (3, 0)]
        self.assertEqual(geo.clip_line(line, (0, -1, 4, 1)), [[(0, 0), (1, 0)], [(2, 0), (3, 0)]])

    def test_simplify_keeps_corners_and_drops_noise(self):
        line = [(0, 0), (1, 0.001), (2, 0), (2, 2)]
        self.assertEqual(geo.simplify(line, 0.01), [(0, 0), (2, 0), (2, 2)])
        ring = [(0, 0), (1, 0.001), (2, 0), (2, 2), (0, 2)]
        self.assertEqual(sorted(geo.simplify(ring, 0.01, closed=True)), [(0, 0), (0, 2), (2, 0), (2, 2)])


if __name__ == "__main__":
    unittest.main()
