"""Reads the lectionary tables kept in tools/content/lectionary/ (see its PROVENANCE.md).

Every row is checked as it is read; anything this module does not understand stops the run with the file, the
line and what was expected, so that no generator writes a document from half-read data.

    rows = load_readings()             # [Reading]
    zachalos = load_zachalos()          # {(book, number): Zachalo}
    parts = zachalo_parts(zachalos, "Apostol", "133|206")   # a reading may join several zachalos
"""
import lzma
import os
import re
from collections import namedtuple

import common

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "lectionary")
READINGS = os.path.join(DATA, "readings.sql.xz")
ZACHALOS = os.path.join(DATA, "zachalosKJ.sql.xz")

PDAY_FIXED = 999  # a row of the fixed calendar
FLOATING_FIRST, FLOATING_LAST = 1001, 1037  # floating feasts (their days depend on the year)
SUNDAY_MATINS_FIRST, SUNDAY_MATINS_LAST = 701, 711  # the eleven Sunday matins Gospels

Reading = namedtuple("Reading", "line month day pday type desc book number index")
Zachalo = namedtuple("Zachalo", "line number book display desc ranges composite")
# One verse range in English (KJV) numbering: source book code, chapter and verse at both ends.
Range = namedtuple("Range", "book c1 v1 c2 v2")

READING_BOOKS = {"Matthew", "Mark", "Luke", "John", "Apostol", "OT"}
ZACHALO_BOOKS = READING_BOOKS


# Input the generators do not understand: the message names the file, the line and what was expected.
DataError = common.GeneratorError


def fail(path, line, what):
    raise DataError(path, line, what)


def _split_values(path, line, text):
    """Splits the inside of "values(...)" into fields: integers and '...' strings (\\' and '' inside)."""
    fields = []
    i, n = 0, len(text)
    while True:
        while i < n and text[i] == " ":
            i += 1
        if i < n and text[i] == "'":
            i += 1
            value = []
            while True:
                if i >= n:
                    fail(path, line, "a string that is not closed")
                c = text[i]
                if c == "\\" and i + 1 < n:
                    value.append(text[i + 1])
                    i += 2
                elif c == "'" and i + 1 < n and text[i + 1] == "'":
                    value.append("'")
                    i += 2
                elif c == "'":
                    i += 1
                    break
                else:
                    value.append(c)
                    i += 1
            fields.append("".join(value))
        else:
            m = re.compile(r"-?\d+").match(text, i)
            if not m:
                fail(path, line, "expected a number or a quoted string at column %d" % (i + 1))
            fields.append(int(m.group()))
            i = m.end()
        while i < n and text[i] == " ":
            i += 1
        if i == n:
            return fields
        if text[i] != ",":
            fail(path, line, "expected ',' between values at column %d" % (i + 1))
        i += 1


def _rows(path, table, types):
    """The rows of one table of a MySQL dump: the 'insert' lines, checked against the field types."""
    with lzma.open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError as e:
        fail(path, raw[: e.start].count(b"\n") + 1, "expected ASCII text")
    head = re.compile(r"insert into %s values\s*\((.*)\);$" % table, re.I)
    in_create = False
    rows = []
    for number, line in enumerate(text.split("\n"), 1):
        line = line.rstrip("\r")
        stripped = line.strip()
        if not stripped or stripped.startswith("--"):
            continue
        if stripped.upper().startswith("DROP TABLE"):
            continue
        if stripped.upper().startswith("CREATE TABLE"):
            in_create = True
            continue
        if in_create:
            if stripped.startswith(")"):
                in_create = False
            continue
        m = head.match(stripped)
        if not m:
            fail(path, number, "expected 'insert into %s values(...);'" % table)
        fields = _split_values(path, number, m.group(1))
        if len(fields) != len(types):
            fail(path, number, "expected %d values, found %d" % (len(types), len(fields)))
        for k, (value, kind) in enumerate(zip(fields, types)):
            if not isinstance(value, kind):
                fail(path, number, "value %d: expected %s" % (k + 1, "a number" if kind is int else "a string"))
        rows.append((number, fields))
    if in_create or not rows:
        fail(path, len(text.split("\n")), "expected the rows of table '%s'" % table)
    return rows


def load_readings(path=READINGS):
    out = []
    for line, f in _rows(path, "readings", (int, int, int, int, str, str, str, str, int, int)):
        _id, month, day, pday, rtype, desc, book, number, index, _flag = f
        if book not in READING_BOOKS:
            fail(path, line, "unknown book '%s' (expected one of %s)" % (book, ", ".join(sorted(READING_BOOKS))))
        if not re.fullmatch(r"\d+[a-z]*(\|\d+[a-z]*)*", number):
            fail(path, line, "expected a pericope number like 42, 274ctr or 54|58, found '%s'" % number)
        if pday == PDAY_FIXED:
            if not (1 <= month <= 12 and 1 <= day <= 31):
                fail(path, line, "a fixed-calendar row needs a month and a day")
        elif month or day:
            fail(path, line, "a row of the moveable cycle has no month and day")
        out.append(Reading(line, month, day, pday, rtype.strip(), desc.strip(), book, number, index))
    return out


_RANGE = re.compile(r"([0-9]?[A-Za-z]+)_(\d{4,6})_(\d{4,6})")


def _parse_ranges(path, line, text):
    ranges = []
    for part in text.strip().split("|"):
        m = _RANGE.fullmatch(part.strip())
        if not m:
            fail(path, line, "expected verse ranges like 'Gen_1001_1013', found '%s'" % part)
        a, b = int(m.group(2)), int(m.group(3))
        r = Range(m.group(1), a // 1000, a % 1000, b // 1000, b % 1000)
        if r.v1 == 0 or r.v2 == 0 or (r.c2, r.v2) < (r.c1, r.v1):
            fail(path, line, "a verse range that runs backwards or names verse 0: '%s'" % part)
        ranges.append(r)
    return ranges


def load_zachalos(path=ZACHALOS):
    out = {}
    for line, f in _rows(path, "zachalos", (int, str, str, str, str, str, str, str, str, str, str, int)):
        _id, number, book, display, _short, desc, _pre, _prefix, _prefixb, verses, _suffix, _flag = f
        if book not in ZACHALO_BOOKS:
            fail(path, line, "unknown book '%s'" % book)
        ranges = _parse_ranges(path, line, verses)
        composite = ranges[0].book == "Comp"
        if composite and len(ranges) != 1:
            fail(path, line, "a composite reading is one 'Comp_' range")
        key = (book, number)
        if key in out:
            fail(path, line, "pericope %s %s given twice" % key)
        out[key] = Zachalo(line, number, book, display.strip(), desc.strip(), [] if composite else ranges, composite)
    return out


def zachalo_parts(zachalos, book, number, path=READINGS, line=0):
    """The zachalos a reading names ("54|58" joins two; the table may also hold the joined reading itself)."""
    if (book, number) in zachalos:
        return [zachalos[(book, number)]]
    parts = []
    for n in number.split("|"):
        z = zachalos.get((book, n))
        if z is None:
            fail(path, line, "pericope %s %s is not in the zachalos table" % (book, n))
        parts.append(z)
    return parts


def zachalo_label(number):
    """The zachalo number as printed: "274ctr" -> ("274", True) (read from the middle)."""
    m = re.fullmatch(r"(\d+)([a-z]*)", number)
    return m.group(1), m.group(2).startswith("ctr")


# Composite readings: "Composite 19 - Micah 4.2-3, 5; 6.2-5, 8; 5.4, 5". Verse lists are parsed; a part that
# names chapters only ("Proverbs 10, 3, 8") has no verses to cut and is reported by the caller.
COMPOSITE_BOOKS = {
    "Genesis": "Gen", "Exodus": "Exod", "Leviticus": "Lev", "Numbers": "Num", "Judges": "Judg",
    "3 [1] Kings": "3Kg", "4 [2] Kings": "4Kg", "Proverbs": "Prov", "Wisdom of Solomon": "Wis",
    "Isaiah": "Isa", "Micah": "Micah", "Zechariah": "Zech", "Malachi": "Mal",
}


def composite_ranges(z):
    """(ranges, chapters_only_text): the verse ranges of a composite reading, or None and the text naming only
    chapters."""
    m = re.fullmatch(r"Composite \d+ - (.+)", z.display)
    if not m:
        fail(ZACHALOS, z.line, "expected 'Composite N - Book C.V...', found '%s'" % z.display)
    body = m.group(1)
    ranges = []
    book = None
    for part in body.split(";"):
        part = part.strip()
        bm = re.match(r"(\d \[\d\] Kings|[A-Z][a-z]+(?: of Solomon)?)\s+(.*)", part)
        if bm:
            if bm.group(1) not in COMPOSITE_BOOKS:
                fail(ZACHALOS, z.line, "unknown book '%s' in a composite reading" % bm.group(1))
            book = COMPOSITE_BOOKS[bm.group(1)]
            part = bm.group(2)
        if book is None:
            fail(ZACHALOS, z.line, "a composite reading that names no book: '%s'" % body)
        if "." not in part:
            return None, body
        chapter = None
        for item in part.split(","):
            item = item.strip()
            im = re.fullmatch(r"(?:(\d+)\.)?(\d+)(?:-(?:(\d+)\.)?(\d+))?", item)
            if not im:
                fail(ZACHALOS, z.line, "expected verses like '4.2-3' or '5' in '%s'" % body)
            if im.group(1):
                chapter = int(im.group(1))
            if chapter is None:
                fail(ZACHALOS, z.line, "a verse without its chapter in '%s'" % body)
            c1, v1 = chapter, int(im.group(2))
            if im.group(4):
                if im.group(3):
                    chapter = int(im.group(3))
                c2, v2 = chapter, int(im.group(4))
            else:
                c2, v2 = c1, v1
            ranges.append(Range(book, c1, v1, c2, v2))
    return ranges, None


# ---- References in the Synodal numbering ---------------------------------------------------------------------------

# The tables' book codes -> OSIS codes of the English (KJV) numbering.
SOURCE_TO_OSIS = {
    "Gen": "Gen", "Exod": "Exod", "Lev": "Lev", "Num": "Num", "Deut": "Deut", "Josh": "Josh", "Judg": "Judg",
    "3Kg": "1Kgs", "4Kg": "2Kgs", "Job": "Job", "Prov": "Prov", "Isa": "Isa", "Jer": "Jer", "Ezek": "Ezek",
    "Dan": "Dan", "Joel": "Joel", "Amos": "Amos", "Jonah": "Jonah", "Micah": "Mic", "Zeph": "Zeph",
    "Zech": "Zech", "Mal": "Mal",
    "Matt": "Matt", "Mark": "Mark", "Luke": "Luke", "John": "John", "Acts": "Acts", "Rom": "Rom", "1Cor": "1Cor",
    "2Cor": "2Cor", "Gal": "Gal", "Eph": "Eph", "Phil": "Phil", "Col": "Col", "1Thess": "1Thess",
    "2Thess": "2Thess", "1Tim": "1Tim", "2Tim": "2Tim", "Titus": "Titus", "Philemon": "Phlm", "Heb": "Heb",
    "James": "Jas", "1Peter": "1Pet", "2Peter": "2Pet", "1John": "1John", "2John": "2John", "3John": "3John",
    "Jude": "Jude",
}
# Books the English numbering lacks: the tables number them as the Greek Bible does, which is the Synodal
# numbering of our text (Wisdom of Solomon, Baruch).
GREEK_NUMBERED = {"Wis": 26, "Baruch": 32}
DANIEL = 34
KJV_DANIEL_3 = 30  # verses of Daniel 3 in the English numbering; beyond it the tables follow the Greek (Synodal)


class Resolver:
    """Turns the tables' pericopes into references and text of our Bible; what cannot be mapped is collected in
    .unmapped (one message each) and left out."""

    def __init__(self, bible):
        self.bible = bible
        self.common = common
        self.unmapped = []

    def _place(self, book, c, v):
        if book in GREEK_NUMBERED:
            number = GREEK_NUMBERED[book]
            return (number, c, v) if self.bible.exists(number, c, v) else None
        if book == "Dan" and c == 3 and v > KJV_DANIEL_3:
            return (DANIEL, c, v) if self.bible.exists(DANIEL, c, v) else None
        osis = SOURCE_TO_OSIS.get(book)
        if osis is None:
            return None
        return self.common.to_synodal(osis, c, v, self.bible)

    def synodal(self, ranges, what):
        """[(book, c1, v1, c2, v2)] in our numbering, adjacent ranges joined; None (and a report) when any end
        cannot be mapped."""
        out = []
        for r in ranges:
            a = self._place(r.book, r.c1, r.v1)
            b = self._place(r.book, r.c2, r.v2)
            if a is None or b is None or a[0] != b[0] or (b[1], b[2]) < (a[1], a[2]):
                self.unmapped.append("%s: %s %d:%d-%d:%d cannot be mapped to the Synodal numbering" % (
                    what, r.book, r.c1, r.v1, r.c2, r.v2))
                return None
            if out and out[-1][0] == a[0]:
                pb, pc1, pv1, pc2, pv2 = out[-1]
                nxt = (pc2, pv2 + 1) if pv2 < self.bible.verse_count(pb, pc2) else (pc2 + 1, 1)
                if (a[1], a[2]) == nxt or (pc1, pv1) <= (a[1], a[2]) <= (pc2, pv2):
                    out[-1] = (pb, pc1, pv1) + max((pc2, pv2), (b[1], b[2]))
                    continue
            out.append(a + b[1:])
        return out

    def format(self, ranges):
        """"Быт. 49:1–2, 8–12", "Быт. 17:15–17, 19; 18:11–14", "Ис. 62:10–63:3, 7–9"."""
        common = self.common
        text = ""
        prev = None
        for book, c1, v1, c2, v2 in ranges:
            if prev is None or prev[0] != book:
                text += ("; " if prev else "") + common.format_ref(book, c1, v1, c2, v2)
            elif prev[3] == c1:
                span = common.format_span(c1, v1, c2, v2)
                text += ", " + span.split(":", 1)[1]
            else:
                text += "; " + common.format_span(c1, v1, c2, v2)
            prev = (book, c1, v1, c2, v2)
        return text

    def text(self, ranges):
        """[(label, verse text)] of the ranges: label "5" or "18:11" (chapter shown where a range starts in a
        chapter the previous verse was not in)."""
        out = []
        last_chapter = None
        for book, c1, v1, c2, v2 in ranges:
            verses = self.bible.passage(book, c1, v1, c2, v2)
            for c, v, t in verses:
                out.append(("%d:%d" % (c, v) if c != last_chapter else "%d" % v, t))
                last_chapter = c
        return out

    def pericope(self, zachalos, book, number, what, line=0):
        """(reference text, ranges) of a reading ("54|58" joins two pericopes), or None when it cannot be
        mapped. Composite readings named by chapters only are reported and left out."""
        ranges = []
        for z in zachalo_parts(zachalos, book, number, line=line):
            if z.composite:
                parts, chapters_only = composite_ranges(z)
                if parts is None:
                    self.unmapped.append("%s: composite reading %s names chapters only (%s)" % (
                        what, z.number, chapters_only))
                    return None
            else:
                parts = z.ranges
            mapped = self.synodal(parts, what)
            if mapped is None:
                return None
            ranges.extend(mapped)
        return self.format(ranges), ranges


def zachalo_note(book, number):
    """"зач. 274" / "зач. 274, от полу" / "зач. 54, 58" for the Apostle and Gospel pericopes."""
    if book == "OT":
        return ""
    labels = []
    for n in number.split("|"):
        digits, from_middle = zachalo_label(n)
        labels.append(digits + (", от полу" if from_middle else ""))
    return "зач. " + ", ".join(labels)
