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
import make_didache  # noqa: E402
import make_pril  # noqa: E402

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

def write_temp(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class EditedBible:
    """The program's text with some verses replaced."""

    def __init__(self, edits):
        self.edits = edits

    def verse(self, book, chapter, verse):
        return self.edits.get((book, chapter, verse), BIBLE.verse(book, chapter, verse))

    def __getattr__(self, name):
        return getattr(BIBLE, name)


class GenealogiesAndEvents(unittest.TestCase):
    def test_genealogies_as_our_text_spells_them(self):
        matthew = make_pril.matthew_genealogy(BIBLE)
        self.assertEqual([(g[0], g[-1], len(g)) for g in matthew],
                         [("Авраам", "Давид", 14), ("Соломон", "Иоаким", 14), ("Иехония", "Иисус", 14)])
        self.assertIn("Иосиф", matthew[2])
        luke = make_pril.luke_genealogy(BIBLE)
        self.assertEqual((luke[:3], luke[-2:], len(luke)), (["Иисус", "Иосифов", "Илиев"], ["Адамов", "Божий"], 77))

    def test_a_text_that_breaks_a_genealogy_stops_the_generator(self):
        cases = [  # edited verse, function, what the message says
            ((51, 1, 7), "Соломон родил Ровоама; Ровоам родил Авию; Аса родил Иосафата;", make_pril.matthew_genealogy,
             "'Ровоам родил Авию' is not followed by 'Авию родил'"),
            ((51, 1, 8), "Аса родил Иосафата; Иосафат родил Иорама;", make_pril.matthew_genealogy,
             "is not followed by"),
            ((51, 1, 11), "Иосия родил Иехонию и братьев его, перед переселением в Вавилон.",
             make_pril.matthew_genealogy, "expected three groups of fourteen names"),
            ((53, 3, 24), "Матфатов, Левиин, Мелхиев, Иосифов,", make_pril.luke_genealogy,
             "expected 77 names from Jesus to God, found 76"),
            ((53, 3, 23), "Иисус, начиная Своё служение, был лет тридцати, Иосифов, Илиев,", make_pril.luke_genealogy,
             "expected '… Сын X, Y, … Z.'"),
        ]
        for place, text, function, message in cases:
            with self.subTest(message=message, place=place):
                with self.assertRaises(common.GeneratorError) as caught:
                    function(EditedBible({place: text}))
                self.assertIn(message, str(caught.exception))

    def build_events(self, table):
        with tempfile.TemporaryDirectory() as tmp:
            doc = common.RtfDocument()
            make_pril.harmony(doc, BIBLE, write_temp(tmp, "events.tsv", table))
            text = rtf_text(doc.bytes())
        return text.split("\n")

    def test_events_with_the_places_of_every_gospel(self):
        lines = self.build_events("# comment\n= Начало\nКрещение\t3:13-17\t1:9-11\t3:21-22\t-\n"
                                  "= Учение\nНагорная проповедь\t5:1-7:29\t-\t6:17-49\t-\n"
                                  "Моление\t26:30; 26:36-46\t-\t-\t18:1\nЧудо\t-\t8:31-9:1\t-\t-\n")
        self.assertEqual(lines[2:], [
            "Начало", "1. Крещение — Мф. 3:13–17; Мк. 1:9–11; Лк. 3:21–22",
            "Учение", "2. Нагорная проповедь — Мф. 5–7; Лк. 6:17–49",
            "3. Моление — Мф. 26:30; Мф. 26:36–46; Ин. 18:1", "4. Чудо — Мк. 8:31–9:1"])

    def test_bad_event_tables_stop_the_generator(self):
        cases = [  # table, what the message says
            ("= A\nКрещение\t3:13-17\t-\t-\n", ":2: expected name<TAB>Matthew<TAB>Mark<TAB>Luke<TAB>John"),
            ("Крещение\t3:13-17\t-\t-\t-\n", ":1: expected a section line"),
            ("= A\nКрещение\t3:13–17\t-\t-\t-\n", ":2: expected places like"),
            ("= A\nКрещение\t3:13-17;3:20\t-\t-\t-\n", ":2: expected places like"),
            ("= A\nКрещение\t29:1\t-\t-\t-\n", ":2: Мф. 29:1 has no place in the Synodal numbering"),
            ("= A\nКрещение\t3:17-13\t-\t-\t-\n", ":2: Мф. 3:17-13 ends before it starts"),
            ("= A\nКрещение\t-\t-\t-\t-\n", ":2: the event 'Крещение' has no place in any Gospel"),
            ("= A\n= B\nКрещение\t3:13-17\t-\t-\t-\n", "expected sections with events"),
        ]
        for table, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(common.GeneratorError) as caught:
                    self.build_events(table)
                self.assertIn(message, str(caught.exception))
                self.assertIn("events.tsv", str(caught.exception))


class Didache(unittest.TestCase):
    GREEK = "TITLE\n\nsubtitle\n\nI\n\n1. alpha. 2. beta 3 gamma.\n3. delta\n\nII\n\n1. epsilon\n"
    RUSSIAN = "ЗАГЛАВИЕ КНИГИ\n\nПодзаголовок.\n\nI\n\n1. Первый.\n2. Второй.\n3. Третий 4. с числом.\n\nII\n\n1. Один.\n"

    def build(self, russian, greek=GREEK):
        with tempfile.TemporaryDirectory() as tmp:
            data, _ = make_didache.build(write_temp(tmp, "russian.txt", russian), write_temp(tmp, "greek.txt", greek))
        return rtf_text(data).split("\n")

    def test_chapters_and_verses(self):
        lines = self.build(self.RUSSIAN)
        self.assertEqual(lines[0], make_didache.TITLE)
        self.assertIn("Перевод с греческого (изд. K. Lake, 1912), выполненный для программы", lines[1])
        self.assertIn("общественном достоянии", lines[1])
        self.assertEqual(lines[lines.index("Заглавие книги"):], [
            "Заглавие книги", "Подзаголовок.", "Глава 1", "1. Первый.", "2. Второй.", "3. Третий 4. с числом.",
            "Глава 2", "1. Один."])

    def test_bad_translations_stop_the_generator(self):
        head = "ЗАГЛАВИЕ\nПодзаголовок\n"
        cases = [  # translation, greek, what the message says
            (head + "II\n1. Один.\n", self.GREEK, "russian.txt:3: expected chapter 1, found II"),
            (head + "I\n1. Один.\n3. Три.\n", self.GREEK, "russian.txt:5: expected verse 2 of chapter 1"),
            (head + "I\n1. Один.\nтекст без номера\n", self.GREEK, "russian.txt:5: expected a chapter"),
            (head + "Третья строка\nI\n", self.GREEK, "russian.txt:3: expected chapter I after the two title lines"),
            (head + "I\n1. а\n2. б\n3. в\nII\n1. г\n2. д\n", self.GREEK,
             "chapter 2: expected 1 verses as in greek.txt, found 2"),
            (head + "I\n1. а\n2. б\n3. в\n", self.GREEK, "expected 2 chapters as in greek.txt, found 1"),
            (self.RUSSIAN, "T\nS\nI\n1. a 3. c\n", "greek.txt:4: expected verse 2 of chapter 1"),
        ]
        for russian, greek, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(common.GeneratorError) as caught:
                    self.build(russian, greek)
                self.assertIn(message, str(caught.exception))

    def test_a_translation_not_in_utf8_stops_the_generator(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "russian.txt")
            with open(path, "wb") as f:
                f.write("ЗАГЛАВИЕ\n".encode("cp1251"))
            with self.assertRaises(common.GeneratorError) as caught:
                make_didache.build(path, write_temp(tmp, "greek.txt", self.GREEK))
            self.assertIn("russian.txt: not UTF-8 text", str(caught.exception))


class CommittedSupplements(unittest.TestCase):
    def test_committed_documents_are_what_the_generators_write(self):
        for generator in (make_pril, make_didache):
            with self.subTest(generator=generator.__name__), tempfile.TemporaryDirectory() as out:
                with mock.patch.object(common, "CONTENT_DIR", out), redirect_stdout(io.StringIO()):
                    self.assertEqual(common.run(generator.main), 0)
                with open(os.path.join(out, generator.OUTPUT), "rb") as a, \
                        open(os.path.join(common.CONTENT_DIR, generator.OUTPUT), "rb") as b:
                    self.assertTrue(a.read() == b.read(), "%s differs: run tools/content/%s.py"
                                    % (generator.OUTPUT, generator.__name__))


if __name__ == "__main__":
    unittest.main()
