"""Shared helpers of the content generators (tools/content/*.py).

- Bible: the program's own text resources/bible.txt (Windows-1251, CR LF, the
  line grammar of tools/make_bible.py): which places exist, a verse's text.
- Books: the reader's book names and abbreviations from tools/catalogue.tsv,
  and references written the reader's way: "Мф. 5:3", "Мф. 5:3–12",
  "Мф. 5:3–6:2", "Мф. 5", "Мф. 5–7".
- to_synodal(): English (KJV-type) numbering to the Synodal numbering of our
  text, through the same mappings (and fixes) as tools/make_parallel.py.
- RtfDocument: a small deterministic RTF writer (title, headings, paragraphs
  with bold/italic runs, bulleted and numbered lists), Windows-1251 bytes as
  \\'hh and everything else as \\uN?.
- GeneratorError / run(): how a generator stops on input it does not
  understand (file, line, what was expected) without writing anything.

Standard library only. Every function is deterministic.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, "tools")
BIBLE_TXT = os.path.join(ROOT, "resources", "bible.txt")
CATALOGUE_TSV = os.path.join(TOOLS, "catalogue.tsv")
CONTENT_DIR = os.path.join(ROOT, "resources", "content")

if TOOLS not in sys.path:
    sys.path.insert(0, TOOLS)
import make_parallel  # noqa: E402  (the versification mappings and their fixes)

EN_DASH = "\u2013"
PSALMS = 22
PSALM_151 = 151  # in our text without a chapter line: no go-to key reaches it


# ---- Errors --------------------------------------------------------------------------------------------------------

class GeneratorError(Exception):
    """Input a generator does not understand. str() is "file:line: message"."""

    def __init__(self, path, line, message):
        self.path, self.line, self.message = path, line, message
        where = os.path.relpath(path, ROOT) if path and os.path.isabs(path) else (path or "?")
        if line:
            where += ":%d" % line
        super().__init__("%s: %s" % (where, message))


def run(main):
    """Runs a generator's main(); a GeneratorError ends it with its message on stderr and exit status 1."""
    try:
        result = main()
    except GeneratorError as e:
        sys.stderr.write("%s: error: %s\n" % (os.path.basename(sys.argv[0]), e))
        return 1
    return result or 0


def write_output(path, data):
    """Writes bytes to path whole or not at all (a temporary file renamed over it)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


# ---- Books and references ------------------------------------------------------------------------------------------

class Book:
    def __init__(self, number, full, abbr, goto, title):
        self.number, self.full, self.abbr, self.goto, self.title = number, full, abbr, goto, title


def read_books(path=CATALOGUE_TSV):
    """The 77 books of tools/catalogue.tsv, indexed by number (index 0 unused)."""
    books = [None]
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5 or not fields[0].isdigit() or int(fields[0]) != len(books):
                raise GeneratorError(path, n, "expected 'number<TAB>full<TAB>abbreviation<TAB>goto<TAB>title' "
                                              "with number %d" % len(books))
            books.append(Book(int(fields[0]), *fields[1:]))
    if len(books) != 78:
        raise GeneratorError(path, 0, "expected 77 books, found %d" % (len(books) - 1))
    return books


BOOKS = read_books()
BOOK_BY_ABBR = {b.abbr: b.number for b in BOOKS[1:]}


def format_ref(book, chapter, verse=None, end_chapter=None, end_verse=None):
    """A reference the reader's way: book number, chapter, optional verse, optional end.

    format_ref(51, 5, 3) -> "Мф. 5:3"; (51, 5, 3, 5, 12) -> "Мф. 5:3–12"; (51, 5, 3, 6, 2) -> "Мф. 5:3–6:2";
    (51, 5) -> "Мф. 5"; (51, 5, None, 7) -> "Мф. 5–7". An end equal to the start is left out.
    """
    return "%s %s" % (BOOKS[book].abbr, format_span(chapter, verse, end_chapter, end_verse))


def format_span(chapter, verse=None, end_chapter=None, end_verse=None):
    """The part of a reference after the book: "5:3", "5:3–12", "5:3–6:2", "5", "5–7"."""
    if end_chapter is None:
        end_chapter = chapter
    if verse is None:
        if end_chapter == chapter:
            return "%d" % chapter
        return "%d%s%d" % (chapter, EN_DASH, end_chapter)
    if end_verse is None:
        end_verse = verse if end_chapter == chapter else None
    if end_chapter == chapter and end_verse == verse:
        return "%d:%d" % (chapter, verse)
    if end_chapter == chapter:
        return "%d:%d%s%d" % (chapter, verse, EN_DASH, end_verse)
    if end_verse is None:
        return "%d:%d%s%d" % (chapter, verse, EN_DASH, end_chapter)
    return "%d:%d%s%d:%d" % (chapter, verse, EN_DASH, end_chapter, end_verse)


# Every reference format_ref writes, found again in a document's text: book abbreviation, chapter, optional
# ":verse", optional "–verse" or "–chapter:verse". Used by the checks of the generated documents.
REF_PATTERN = re.compile(
    r"(?<![\w.])(%s) (\d+)(?::(\d+))?(?:%s(\d+)(?::(\d+))?)?" % (
        "|".join(re.escape(a) for a in sorted(BOOK_BY_ABBR, key=len, reverse=True)), EN_DASH))


def find_refs(text):
    """(book, chapter, verse or None, end chapter, end verse or None) of every reference in text."""
    out = []
    for m in REF_PATTERN.finditer(text):
        book, chapter = BOOK_BY_ABBR[m.group(1)], int(m.group(2))
        verse = int(m.group(3)) if m.group(3) else None
        if m.group(4) is None:
            end_chapter, end_verse = chapter, verse
        elif m.group(5) is not None:
            end_chapter, end_verse = int(m.group(4)), int(m.group(5))
        elif verse is None:
            end_chapter, end_verse = int(m.group(4)), None
        else:
            end_chapter, end_verse = chapter, int(m.group(4))
        out.append((book, chapter, verse, end_chapter, end_verse))
    return out


# ---- The program's text --------------------------------------------------------------------------------------------

class Bible:
    """resources/bible.txt read by its line grammar. Chapter 0 is the preface of Sirach; Psalm 151 is kept apart
    (its verses have no chapter line, so the reader's go-to cannot reach them) and exists() says no to it."""

    def __init__(self, path=BIBLE_TXT):
        self.path = path
        self.verses = {}        # (book, chapter, verse) -> text
        self.counts = {}        # book -> [verse count of chapter 1, 2, ...]
        with open(path, "rb") as f:
            data = f.read().decode("cp1251")
        lines = data.split("\r\n")
        book, chapter = 0, None
        for n, line in enumerate(lines, 1):
            if line == "" or line == "Предисловие:":
                if line:
                    chapter = 0
                continue
            if line.startswith("\t\t"):
                if book < 77 and line[2:] == BOOKS[book + 1].title:
                    book, chapter = book + 1, None
                    self.counts[book] = []
                elif book == PSALMS:
                    chapter = PSALM_151
                else:
                    raise GeneratorError(path, n, "expected the title line of book %d" % (book + 1))
                continue
            m = re.fullmatch(r"(?:Гл|Пс)\.(\d+)", line)
            if m:
                chapter = int(m.group(1))
                if chapter != len(self.counts[book]) + 1:
                    raise GeneratorError(path, n, "expected chapter %d" % (len(self.counts[book]) + 1))
                self.counts[book].append(0)
                continue
            m = re.fullmatch(r"\t(\d+)\t(.*)", line)
            if not m or chapter is None:
                raise GeneratorError(path, n, "expected a title, chapter or verse line")
            verse = int(m.group(1))
            self.verses[(book, chapter, verse)] = m.group(2)
            if 1 <= chapter <= len(self.counts[book]) and chapter != PSALM_151:
                self.counts[book][chapter - 1] = max(self.counts[book][chapter - 1], verse)
        if book != 77:
            raise GeneratorError(path, 0, "expected 77 books, found %d" % book)

    def chapter_count(self, book):
        return len(self.counts.get(book, ()))

    def verse_count(self, book, chapter):
        counts = self.counts.get(book, ())
        return counts[chapter - 1] if 1 <= chapter <= len(counts) else 0

    def exists(self, book, chapter, verse=None):
        """True when the reader's go-to reaches the place (verse None: the chapter)."""
        if not 1 <= chapter <= self.chapter_count(book):
            return False
        return verse is None or 1 <= verse <= self.verse_count(book, chapter)

    def verse(self, book, chapter, verse):
        """The verse's text (str), or None when our text has no such verse."""
        return self.verses.get((book, chapter, verse))

    def passage(self, book, chapter, verse, end_chapter, end_verse):
        """[(chapter, verse, text)] from the first place to the last, across chapters; None when either end is
        missing or the end comes before the start."""
        if not self.exists(book, chapter, verse) or not self.exists(book, end_chapter, end_verse):
            return None
        if (end_chapter, end_verse) < (chapter, verse):
            return None
        out = []
        c, v = chapter, verse
        while (c, v) <= (end_chapter, end_verse):
            out.append((c, v, self.verses[(book, c, v)]))
            v += 1
            if v > self.verse_count(book, c):
                c, v = c + 1, 1
        return out


# ---- English numbering to Synodal ----------------------------------------------------------------------------------

OSIS_TO_USFM = make_parallel.OSIS_TO_USFM
USFM_TO_BOOK = make_parallel.USFM_TO_BOOK
OSIS_TO_BOOK = {osis: USFM_TO_BOOK[usfm] for osis, usfm in OSIS_TO_USFM.items()}
_MAPPER = None


def to_synodal(book, chapter, verse, bible=None):
    """An English (KJV-type) place to (our book number, chapter, verse) in the Synodal numbering, or None when it
    cannot be mapped without guessing or our text lacks the place. book: an OSIS code ("Matt", "1Cor"), a USFM code
    ("MAT", "1CO") or our book number."""
    global _MAPPER
    if _MAPPER is None:
        _MAPPER = make_parallel.Mapper()
    if isinstance(book, int):
        usfm = next((u for u, n in USFM_TO_BOOK.items() if n == book), None)
    else:
        usfm = OSIS_TO_USFM.get(book, book if book in USFM_TO_BOOK else None)
    if usfm is None:
        return None
    before = sum(_MAPPER.approximated.values())
    mapped_usfm, c, v = _MAPPER.map((usfm, chapter, verse))
    if sum(_MAPPER.approximated.values()) != before:
        return None
    number = USFM_TO_BOOK.get(mapped_usfm)
    if number is None or v == 0:
        return None
    if bible is not None and not bible.exists(number, c, v):
        return None
    return number, c, v


# ---- RTF -----------------------------------------------------------------------------------------------------------

def rtf_escape(text):
    """Text as RTF: ASCII as is (\\ { } escaped), Windows-1251 letters as \\'hh, anything else as \\uN? (UTF-16
    units, signed), TAB as \\tab, a line break as \\line. Other control characters are refused."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif ch == "\n":
            out.append("\\line ")
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code < 0x20 or code == 0x7F:
            raise ValueError("control character U+%04X in RTF text" % code)
        else:
            try:
                out.append("\\'%02x" % ch.encode("cp1251")[0])
            except UnicodeEncodeError:
                units = [code] if code < 0x10000 else [0xD800 + ((code - 0x10000) >> 10),
                                                       0xDC00 + ((code - 0x10000) & 0x3FF)]
                out.extend("\\u%d?" % (u - 0x10000 if u >= 0x8000 else u) for u in units)
    return "".join(out)


STYLES = {"": "", "b": "\\b", "i": "\\i", "bi": "\\b\\i", "ib": "\\b\\i", "u": "\\ul"}


def rtf_runs(runs):
    """runs: a str, or a list of str and (text, style) pairs with style "", "b", "i", "bi" or "u"."""
    if isinstance(runs, str):
        return rtf_escape(runs)
    out = []
    for run in runs:
        text, style = (run, "") if isinstance(run, str) else run
        if style not in STYLES:
            raise ValueError("unknown run style %r" % style)
        if not text:
            continue
        out.append("{%s %s}" % (STYLES[style], rtf_escape(text)) if style else rtf_escape(text))
    return "".join(out)


class RtfDocument:
    """Builds an RTF document a paragraph at a time; bytes() gives the same bytes for the same calls.

    Sizes are in half-points (\\fs), indents in twips; one level of list indent is INDENT twips."""

    INDENT = 360
    BODY_SIZE = 20
    TITLE_SIZE = 32
    HEADING_SIZE = 24

    def __init__(self):
        self.parts = []

    def _par(self, format_words, body):
        self.parts.append("\\pard%s %s\\par\n" % (format_words, body))

    def title(self, text):
        self._par("\\qc\\sa120", "{\\b\\fs%d %s}" % (self.TITLE_SIZE, rtf_escape(text)))

    def subtitle(self, text):
        self._par("\\qc\\sa120", "{\\i %s}" % rtf_escape(text))

    def heading(self, runs, level=1):
        """Level 1 centred (a chapter, a part), level 2 at the left margin (a note's reference, a day)."""
        words = "\\qc\\sb360\\sa120" if level == 1 else "\\sb240\\sa60"
        size = self.HEADING_SIZE if level == 1 else self.BODY_SIZE + 2
        self._par(words, "{\\b\\fs%d %s}" % (size, rtf_runs(runs)))

    def paragraph(self, runs, indent=0, align=""):
        words = ("\\q" + align if align else "") + ("\\li%d" % (indent * self.INDENT) if indent else "")
        self._par(words + "\\sa60", rtf_runs(runs))

    def bullet(self, runs, level=1):
        self._item("\\bullet ", runs, level)  # the blank after the word ends it; the second one is shown

    def numbered(self, number, runs, level=1):
        self._item(rtf_escape("%d." % number), runs, level)

    def _item(self, marker, runs, level):
        self._par("\\li%d\\fi-%d\\sa40" % (level * self.INDENT, self.INDENT // 2 + 60), "%s %s" % (marker, rtf_runs(runs)))

    def rule(self):
        """A thin separator line between sections."""
        self._par("\\qc\\sa60", rtf_escape("\u2014" * 12))

    def bytes(self):
        head = ("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n"
                "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\n"
                "\\f0\\fs%d\n" % self.BODY_SIZE)
        return (head + "".join(self.parts) + "}\n").encode("ascii")


def credits_header(doc, title, lines):
    """The opening of every document: its title, then the source and licence lines (str or run lists) in italics
    and a separator."""
    doc.title(title)
    for line in lines:
        doc.paragraph([(line, "i")] if isinstance(line, str) else line)
    doc.rule()


def notice_document(title, text):
    """The short document served for an item whose text is not part of this edition."""
    doc = RtfDocument()
    doc.title(title)
    doc.paragraph(text)
    return doc.bytes()
