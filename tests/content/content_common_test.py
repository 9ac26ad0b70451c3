"""The shared helpers of the content generators (tools/content/common.py)."""
import io
import os
import sys
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import common  # noqa: E402

BIBLE = common.Bible()


class References(unittest.TestCase):
    CASES = [  # arguments of format_ref, text
        ((51, 5, 3), "Мф. 5:3"),
        ((51, 5, 3, 5, 12), "Мф. 5:3–12"),
        ((51, 5, 3, 6, 2), "Мф. 5:3–6:2"),
        ((51, 5, 3, 5, 3), "Мф. 5:3"),
        ((51, 5), "Мф. 5"),
        ((51, 5, None, 7), "Мф. 5–7"),
        ((64, 13, 4, 13, 7), "1 Кор. 13:4–7"),
        ((21, 3, 1), "Иов 3:1"),
        ((22, 118, 176), "Пс. 118:176"),
    ]

    def test_format_and_find_again(self):
        for args, text in self.CASES:
            with self.subTest(text=text):
                self.assertEqual(common.format_ref(*args), text)
                found = common.find_refs("(см. %s; далее)" % text)
                self.assertEqual(len(found), 1)
                book, chapter, verse, end_chapter, end_verse = found[0]
                self.assertEqual(common.format_ref(book, chapter, verse, end_chapter, end_verse), text)

    def test_find_ignores_words_that_only_look_like_books(self):
        # "Иона" as a name with a number after it is a reference; inside a word or after a dot it is not.
        self.assertEqual(common.find_refs("Ам. 5:3, Симон Иона 1"), [(37, 5, 3, 5, 3), (39, 1, None, 1, None)])
        self.assertEqual(common.find_refs("Ирм. 5:3 и 2.Кор. 1:1"), [])


class ProgramText(unittest.TestCase):
    def test_places(self):
        cases = [  # book, chapter, verse, exists, text starts with
            (1, 1, 1, True, "В начале сотворил Бог небо и землю."),
            (51, 5, 3, True, "Блаженны нищие духом"),
            (77, 22, 21, True, "Благодать Господа нашего"),
            (22, 118, 176, True, "Я заблудился"),
            (51, 29, 1, False, None),
            (38, 1, 22, False, None),
            (22, 151, 1, False, "Я был меньший"),  # in the text, but no chapter line leads to it
            (27, 0, 1, False, "Многое и великое"),  # the preface of Sirach
        ]
        for book, chapter, verse, exists, start in cases:
            with self.subTest(place=(book, chapter, verse)):
                self.assertEqual(BIBLE.exists(book, chapter, verse), exists)
                text = BIBLE.verse(book, chapter, verse)
                self.assertEqual(text is not None and text.startswith(start), start is not None)

    def test_passage_across_chapters(self):
        passage = BIBLE.passage(51, 4, 25, 5, 2)
        self.assertEqual([(c, v) for c, v, _ in passage], [(4, 25), (5, 1), (5, 2)])
        self.assertIsNone(BIBLE.passage(51, 5, 2, 4, 25))
        self.assertIsNone(BIBLE.passage(51, 28, 20, 28, 21))


class Versification(unittest.TestCase):
    def test_english_to_synodal(self):
        cases = [  # English place, Synodal place or None
            (("Matt", 5, 3), (51, 5, 3)),
            (("Ps", 51, 1), (22, 50, 3)),
            (("PSA", 23, 1), (22, 22, 1)),
            (("Rom", 16, 25), (63, 14, 24)),
            (("2Cor", 13, 14), (65, 13, 13)),
            (("Heb", 13, 25), (76, 13, 25)),
            (("Matt", 29, 1), None),
            (("Xyz", 1, 1), None),
        ]
        for english, synodal in cases:
            with self.subTest(english=english):
                self.assertEqual(common.to_synodal(*english, bible=BIBLE), synodal)


class Rtf(unittest.TestCase):
    def test_escape(self):
        cases = [
            ("a{b}\\c", "a\\{b\\}\\\\c"),
            ("Мир", "\\'cc\\'e8\\'f0"),
            ("\u2013\u00a0\u2116", "\\'96\\'a0\\'b9"),
            ("\u03b1", "\\u945?"),
            ("\uff01", "\\u-255?"),
            ("\U0001F600", "\\u-10179?\\u-8704?"),
            ("a\tb\nc", "a\\tab b\\line c"),
        ]
        for text, rtf in cases:
            with self.subTest(text=text):
                self.assertEqual(common.rtf_escape(text), rtf)
        with self.assertRaises(ValueError):
            common.rtf_escape("a\x01b")

    def test_document(self):
        def build():
            doc = common.RtfDocument()
            common.credits_header(doc, "Заголовок {1}", ["Источник: \u03b1"])
            doc.heading("Мф. 5:3")
            doc.paragraph(["обычный ", ("жирный", "b"), " и ", ("курсив", "i")])
            doc.bullet("пункт", level=2)
            doc.numbered(3, [("третий", "bi")])
            return doc.bytes()
        data = build()
        self.assertEqual(data, build())
        self.assertTrue(data.startswith(b"{\\rtf1\\ansi\\ansicpg1251"))
        text = data.decode("ascii")
        depth = 0
        for i, ch in enumerate(text):
            if ch in "{}" and text[i - 1] != "\\":
                depth += 1 if ch == "{" else -1
                self.assertTrue(depth > 0 or i == len(text) - 2, i)
        self.assertEqual(depth, 0)
        self.assertIn("{\\b \\'e6\\'e8\\'f0\\'ed\\'fb\\'e9}", text)
        with self.assertRaises(ValueError):
            common.rtf_runs([("x", "z")])


class Errors(unittest.TestCase):
    def test_generator_stops_with_file_line_and_reason(self):
        def main():
            raise common.GeneratorError(os.path.join(common.ROOT, "tools", "x.tsv"), 7, "expected three fields")
        err = io.StringIO()
        with redirect_stderr(err):
            self.assertEqual(common.run(main), 1)
        self.assertIn("tools/x.tsv:7: expected three fields", err.getvalue())


if __name__ == "__main__":
    unittest.main()
