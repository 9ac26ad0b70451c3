"""The content generators: the commentary notes turned into documents, and bad input stopping them with a clear
message (file, line or note, what was expected) before anything is written."""
import io
import json
import lzma
import os
import re
import sys
import tarfile
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import common  # noqa: E402
import library_source  # noqa: E402
import make_commentaries  # noqa: E402

BIBLE = common.Bible()


def rtf_text(data):
    """The text of one of our RTF documents, paragraphs as lines."""
    s = data.decode("ascii")
    s = s[s.index("}}\n") + 3:]  # after the font table
    s = re.sub(r"\\'([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]).decode("cp1251"), s)
    s = re.sub(r"\\u(-?\d+)\?", lambda m: chr(int(m.group(1)) % 65536), s)
    s = s.replace("\\par\n", "\n").replace("\\line ", "\n").replace("\\bullet ", "\u2022")
    s = re.sub(r"\\[a-z]+-?\d* ?", "", s)
    return s.replace("{", "").replace("}", "").strip()


def note(index, content, content_id=1):
    return {"content_id": content_id, "index_reference": index, "content": content}


class Commentary(unittest.TestCase):
    def build(self, notes, book=43):
        problems = make_commentaries.Problems()
        data, count = make_commentaries.build_book(book, "json/%d.content.json" % book, notes, BIBLE, problems)
        return rtf_text(data), problems.items

    def test_notes_under_synodal_references_with_links_as_references(self):
        text, problems = self.build([
            note("43001003", '<p>Слово <em>творит</em> (<a href="https://ref.ly/Gen1:1"><span>Бытие</a> 1:1</span>; '
                             '<a href="https://ref.ly/Ps51:1-Ps51:2">Пс.51:1–2</a>,1<a href="https://ref.ly/Ps51:14">4</a>).'
                             ' Ср.<a href="https://ref.ly/John3:16"> 3:16 </a>и <a href="https://ref.ly/Exod3:7">Исх.3:7;</a>'
                             '<a href="https://ref.ly/Exod3:17-Exod3:20">17–20</a>.'
                             '</p><ul><li><p><strong>Свет</strong> — <a href="https://ref.ly/John7:52">7</a>:52'
                             '<a href="https://ref.ly/John1:4"> </a></p></li></ul>'),
            # A passage's overview comes before the notes on its verses, whatever the order in the source.
            note("43001001-43001018", "<p>Пролог (<a href=\"https://ref.ly/Exod12:1-Exod12:51\">гл. 12</a>)</p>", 2),
            note("43002001", '<ol><li>один</li><li>два (см. <a href="https://ref.ly/2Chr21:1-2Chr21:26">'
                             '2Пар.21:1–26</a>)</li></ol>', 3),
        ])
        body = text[text.index("Глава 1"):].split("\n")
        self.assertEqual(body, [
            "Глава 1",
            "Ин. 1:1–18",
            "Пролог (Исх. 12)",
            "Ин. 1:3",
            "Слово творит (Быт. 1:1; Пс. 50:3–4, Пс. 50:16). Ср. Ин. 3:16 и Исх. 3:7; Исх. 3:17–20.",
            "\u2022 Свет — Ин. 7:52",
            "Глава 2",
            "Ин. 2:1",
            "1. один",
            "2. два",
        ])
        self.assertEqual(len(problems), 1)
        self.assertIn("2Chr21:1-2Chr21:26", problems[0])
        self.assertTrue(text.startswith("Толкование на Евангелие от Иоанна\n"))
        self.assertIn("CC BY-SA 4.0", text)

    def test_bad_notes_stop_the_generator(self):
        cases = [  # note, what the message says
            (note("43001001", "<p>a<table>b</table></p>"), "unexpected tag <table>"),
            (note("43001001", '<p><a href="https://example.org/">x</a></p>'), "no reference"),
            (note("43001001", '<p><a href="https://ref.ly/Xyz1:1">x</a></p>'), "unknown book"),
            (note("43001001", "<ul><li>a</li>"), "unclosed"),
            (note("43001001", "<p> </p>"), "without text"),
            (note("4300100", "<p>a</p>"), "expected index_reference"),
            (note("40001001", "<p>a</p>"), "another book"),
            ({"content_id": 9, "index_reference": "43001001"}, "'content' string"),
        ]
        for bad, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(common.GeneratorError) as caught:
                    self.build([bad])
                self.assertIn(message, str(caught.exception))
                self.assertIn("json/43.content.json, note", str(caught.exception))

    def test_committed_documents_are_what_the_generator_writes(self):
        with tempfile.TemporaryDirectory() as out:
            with mock.patch.object(common, "CONTENT_DIR", out), redirect_stdout(io.StringIO()):
                self.assertEqual(common.run(make_commentaries.main), 0)
            for _, name, _ in make_commentaries.BOOKS.values():
                with open(os.path.join(out, name), "rb") as a, open(os.path.join(common.CONTENT_DIR, name), "rb") as b:
                    self.assertTrue(a.read() == b.read(), "%s differs: run tools/content/make_commentaries.py" % name)

    def test_a_broken_archive_writes_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            archive = os.path.join(tmp, "json.tar.xz")
            with tarfile.open(archive, "w:xz") as tar:
                info = tarfile.TarInfo("json/40.content.json")
                data = b'[{"content": "<p>a</p>", '
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data))
            out = os.path.join(tmp, "out")
            err = io.StringIO()
            with mock.patch.object(make_commentaries, "DATA", archive), \
                    mock.patch.object(common, "CONTENT_DIR", out), redirect_stderr(err), redirect_stdout(io.StringIO()):
                self.assertEqual(common.run(make_commentaries.main), 1)
            self.assertIn("json/40.content.json: not UTF-8 JSON", err.getvalue())
            self.assertFalse(os.path.exists(out))


class DocumentTable(unittest.TestCase):
    ITEMS = {("TolkovEv.DLL", "_readMatf"): "Толкование на Евангелие от Матфея",
             ("Others.DLL", "_readChteniya"): "Указатель"}

    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8", delete=False) as f:
            f.write(text)
        try:
            return library_source.read_table(f.name, self.ITEMS)
        finally:
            os.unlink(f.name)

    def test_good_table(self):
        rows = self.read("# comment\nTolkovEv.DLL\t_readMatf\tmatf.rtf\nOthers.DLL\t_readChteniya\tsource:today.c\n")
        self.assertEqual([r[1:] for r in rows], [("TolkovEv.DLL", "_readMatf", "matf.rtf"),
                                                 ("Others.DLL", "_readChteniya", "source:today.c")])

    def test_bad_tables(self):
        good = "Others.DLL\t_readChteniya\t-\n"
        cases = [  # table, what the message says
            ("TolkovEv.DLL\t_readMatf\n" + good, ":1: expected library<TAB>export<TAB>document"),
            ("TolkovEv.DLL\t_readMark\t-\n" + good, ":1: TolkovEv.DLL _readMark is no text export"),
            ("Others.DLL\t_readMatf\t-\n" + good, ":1: Others.DLL _readMatf is no text export"),
            ("TolkovEv.DLL\t_readMatf\t-\n" + good + "TolkovEv.DLL\t_readMatf\t-\n", ":3: _readMatf is listed again"),
            ("TolkovEv.DLL\t_readMatf\t../x.rtf\n" + good, ":1: expected a file under resources/content/"),
            (good, "no row for _readMatf"),
        ]
        for table, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(common.GeneratorError) as caught:
                    self.read(table)
                self.assertIn(message, str(caught.exception))

    def test_the_real_table_matches_the_content_table(self):
        rows = library_source.read_table()
        for _, library, export, document in rows:
            if document != "-" and not document.startswith("source:"):
                self.assertTrue(os.path.isfile(os.path.join(common.CONTENT_DIR, document)), document)

    def test_notice_for_an_item_without_text(self):
        rows = [(1, "TolkovEv.DLL", "_readMatf", "-"), (2, "Others.DLL", "_readChteniya", "-")]
        source = library_source.library_source("TolkovEv.DLL", rows, self.ITEMS)
        self.assertIn("KELVORA_CONTENT_FROM_STRING(_readMatf,", source)
        self.assertNotIn("_readChteniya", source)
        literal = "".join(re.findall(r'^    "(.*)"$', source, re.M))
        rtf = literal.encode().decode("unicode_escape").encode("ascii")
        self.assertEqual(rtf_text(rtf).split("\n")[0], "Толкование на Евангелие от Матфея")
        self.assertIn("не входит в настоящее издание", rtf_text(rtf))


if __name__ == "__main__":
    unittest.main()
