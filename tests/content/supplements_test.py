"""The supplements built from the lectionary and the events data: the vespers readings, the index of readings and
the chronology of the apostle Paul (tools/content/make_paremii.py, make_chteniya.py, make_hron_pavel.py)."""
import contextlib
import io
import lzma
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import common  # noqa: E402
import lectionary  # noqa: E402
import make_chteniya  # noqa: E402
import make_hron_pavel  # noqa: E402
import make_paremii  # noqa: E402

BIBLE = common.Bible()


def rtf_text(data):
    """The visible text of a generated document (the generators' own RTF: \\'hh, \\uN?, control words, groups)."""
    text = data.decode("ascii")
    text = re.sub(r"\{\\\*[^{}]*\}", "", text)
    text = re.sub(r"\\'([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]).decode("cp1251"), text)
    text = re.sub(r"\\u(-?\d+)\?", lambda m: chr(int(m.group(1)) % 0x10000), text)
    text = re.sub(r"\\(par|line)\b ?", "\n", text)
    text = re.sub(r"\\[a-z]+-?\d* ?", "", text)
    return re.sub(r"\n+", "\n", text.replace("{", "").replace("}", ""))


def built(module):
    """The documents a generator would write now (its build step, nothing written), and what it reported."""
    with contextlib.redirect_stderr(io.StringIO()):
        if module is make_chteniya:
            index = make_chteniya.Index(BIBLE)
            return {make_chteniya.OUT_RTF: make_chteniya.document(index)}
        data, _ = module.build(BIBLE)
        return {module.OUT: data}


class Documents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.docs = {}
        for module in (make_paremii, make_chteniya, make_hron_pavel):
            cls.docs.update(built(module))

    def test_committed_documents_are_what_the_generators_write(self):
        for path, data in self.docs.items():
            with self.subTest(document=os.path.basename(path)), open(path, "rb") as f:
                self.assertEqual(f.read(), data, "run python3 tools/content/%s" % (
                    "make_" + os.path.basename(path).split(".")[0] + ".py"))

    def test_every_reference_exists_in_the_program_text(self):
        for path, data in self.docs.items():
            text = rtf_text(data)
            refs = common.find_refs(text)
            with self.subTest(document=os.path.basename(path)):
                self.assertTrue(refs)
                for book, chapter, verse, end_chapter, end_verse in refs:
                    self.assertTrue(BIBLE.exists(book, chapter, verse), (book, chapter, verse))
                    self.assertTrue(BIBLE.exists(book, end_chapter, end_verse), (book, end_chapter, end_verse))

    def test_known_readings(self):
        cases = [  # document, text that must follow a heading's text within the document
            ("paremii.rtf", "14 сентября. Воздвижение Честного и Животворящего Креста Господня",
             "На вечерне: Исх. 15:22–16:1\n15:22 " + BIBLE.verse(2, 15, 22)),
            ("paremii.rtf", "Великая Суббота", "На вечерне (15-е чтение): Дан. 3:1–88"),
            ("paremii.rtf", "Вознесение Господне", "На вечерне: Ис. 2:2–3"),
            ("chteniya.rtf", "Светлое Христово Воскресение. Пасха", "Апостол: Деян. 1:1–8 (зач. 1)\n"
             "Евангелие: Ин. 1:1–17 (зач. 1)"),
            ("chteniya.rtf", "25 декабря. Рождество Господа Бога", "Апостол: Гал. 4:4–7 (зач. 209)\nЕвангелие: Мф. 2:1–12 (зач. 3)"),
            ("chteniya.rtf", "Неделя о мытаре и фарисее", "Апостол: 2 Тим. 3:10–15 (зач. 296)"),
            ("hron_pavel.rtf", "Обращение Савла на пути в Дамаск", "Деяния: Деян. 9:1–19"),
        ]
        texts = {os.path.basename(p): rtf_text(d) for p, d in self.docs.items()}
        for name, heading, expected in cases:
            with self.subTest(heading=heading):
                text = texts[name]
                at = text.find(heading)
                self.assertGreaterEqual(at, 0)
                self.assertIn(expected, text[at:at + 100000])


class LectionaryInput(unittest.TestCase):
    HEAD = ("CREATE TABLE readings (\r\n  reId int\r\n) ENGINE=InnoDB;\r\n")
    GOOD = "insert into readings values(0, 9, 14, 999, 'Vespers', '', 'OT', '42', 604, 0);\r\n"

    def read(self, rows):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "readings.sql.xz")
            with lzma.open(path, "wb") as f:
                f.write((self.HEAD + self.GOOD + rows).encode("ascii"))
            return lectionary.load_readings(path)

    def test_malformed_rows_stop_with_the_line_and_what_was_expected(self):
        cases = [  # row, expected words of the message
            ("insert into readings values(0, 9, 14, 999, 'Vespers', '', 'OT', 604, 0);", "expected 10 values"),
            ("insert into readings values(0, 9, 14, 999, 'Vespers', '', 'Psalter', '42', 604, 0);", "unknown book"),
            ("insert into readings values(0, 9, 14, 999, 'Vespers', '', 'OT', 'forty', 604, 0);",
             "pericope number"),
            ("insert into readings values(0, 0, 0, 999, 'Vespers', '', 'OT', '42', 604, 0);", "month and a day"),
            ("insert into readings values(0, 9, 14, 12, 'Vespers', '', 'OT', '42', 604, 0);", "no month and day"),
            ("insert into readings values(0, 9, 14, 999, 'Vespers, '', 'OT', '42', 604, 0);", "expected"),
            ("update readings set reDay = 1;", "expected 'insert into readings"),
        ]
        for row, words in cases:
            with self.subTest(row=row):
                with self.assertRaises(lectionary.DataError) as caught:
                    self.read(row + "\r\n")
                self.assertIn("readings.sql.xz:5:", str(caught.exception))
                self.assertIn(words, str(caught.exception))

    def test_a_good_table_is_read(self):
        rows = self.read("")
        self.assertEqual([(r.month, r.day, r.type, r.book, r.number) for r in rows],
                         [(9, 14, "Vespers", "OT", "42")])


class CompositeReadings(unittest.TestCase):
    def test_verse_lists_are_parsed_and_chapter_lists_refused(self):
        def z(display):
            return lectionary.Zachalo(1, "1", "OT", display, "", [], True)
        R = lectionary.Range
        self.assertEqual(lectionary.composite_ranges(z("Composite 20 - Isaiah 55.1; 12.3-4; 55.2-13")),
                         ([R("Isa", 55, 1, 55, 1), R("Isa", 12, 3, 12, 4), R("Isa", 55, 2, 55, 13)], None))
        self.assertEqual(lectionary.composite_ranges(z("Composite 21 - Isaiah 62.10-63.3, 7-9")),
                         ([R("Isa", 62, 10, 63, 3), R("Isa", 63, 7, 63, 9)], None))
        self.assertEqual(lectionary.composite_ranges(z("Composite 2 - Proverbs 10, 3, 8")),
                         (None, "Proverbs 10, 3, 8"))
        with self.assertRaises(lectionary.DataError):
            lectionary.composite_ranges(z("Composite 9 - Habakkuk 3.1"))


class EventsInput(unittest.TestCase):
    HEADER = "title,ID,startDate,duration,verses,participants,partOf,Sort Key\n"

    def read(self, row):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "Events.csv.xz")
            with lzma.open(path, "wb") as f:
                f.write(("\ufeff" + self.HEADER + row + "\n").encode("utf-8"))
            return make_hron_pavel.read_events(path)

    def test_malformed_events_stop_with_the_line_and_what_was_expected(self):
        cases = [  # row, expected words of the message
            ('Saul is converted,326,35 AD,1D,Acts.9.1,paul_2479,,35.4', "start date"),
            ('Saul is converted,326,0035,a day,Acts.9.1,paul_2479,,35.4', "duration"),
            ('Saul is converted,326,0035,1D,Acts 9:1,paul_2479,,35.4', "verse like Acts.9.1"),
            ('Saul is converted,x326,0035,1D,Acts.9.1,paul_2479,,35.4', "numeric event ID"),
        ]
        for row, words in cases:
            with self.subTest(row=row):
                with self.assertRaises(common.GeneratorError) as caught:
                    self.read(row)
                self.assertIn("Events.csv.xz:2:", str(caught.exception))
                self.assertIn(words, str(caught.exception))

    def test_events_without_the_apostle_are_not_read(self):
        self.assertEqual(self.read('Stephen is stoned,322,bad,bad,bad,stephen_2,,33.4'), [])
        events = self.read('Saul is converted,326,0035-03-01,2.5Y,"Acts.9.1,Acts.9.2",paul_2479,,35.4')
        self.assertEqual([(e["id"], e["year"], make_hron_pavel.years(e)) for e in events],
                         [(326, 35, "ок. 35\u201337 гг.")])


if __name__ == "__main__":
    unittest.main()
