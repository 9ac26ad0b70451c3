#!/usr/bin/env python3
"""Builds the embedded scripture text and the catalogue counts.

Input:  tools/synodal/synodal-parsed.tar.xz (the 77 parsed Synodal files, see
        tools/synodal/PROVENANCE.md), tools/synodal/corrections.tsv (faults of
        the source mended in the text) and tools/catalogue.tsv (book names).
Output: resources/bible.txt               Windows-1251, CR LF, the line grammar
                                          the reader relies on
        core/generated/catalogue_data.inc the catalogue rows with StartOffset,
                                          ChapterCount and VerseCounts
        core/generated/line_starts.inc    the line index of the text, so the
                                          reader need not scan it at start

Line grammar of the output:
  separator  ""                       before the title line of books 2..77
  title      TAB TAB TITLE
  chapter    "Гл.N" ("Пс.N" in Psalms)
  verse      TAB N TAB text
  preface    "Предисловие:" then the preface of Sirach as verse lines
  Psalms ends with a second two-TAB heading and the seven verses of the
  unnumbered psalm, which has no chapter line of its own.

Run from the repository root:  python3 tools/make_bible.py
"""
import lzma
import os
import re
import sys
import tarfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARCHIVE = os.path.join(ROOT, "tools", "synodal", "synodal-parsed.tar.xz")
CATALOGUE = os.path.join(ROOT, "tools", "catalogue.tsv")
CORRECTIONS = os.path.join(ROOT, "tools", "synodal", "corrections.tsv")
OUT_TEXT = os.path.join(ROOT, "resources", "bible.txt")
OUT_INC = os.path.join(ROOT, "core", "generated", "catalogue_data.inc")
OUT_LINES = os.path.join(ROOT, "core", "generated", "line_starts.inc")

PSALMS = 22
SIRACH = 27
ESTHER = 20
EXTRA_PSALM_HEADING = "[Псалом Давида на единоборство с Голиафом "


def read_catalogue():
    rows = []
    with open(CATALOGUE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            num, full, abbr, goto, title = line.rstrip("\n").split("\t")
            rows.append((int(num), full, abbr, goto, title))
    assert [r[0] for r in rows] == list(range(1, 78))
    return rows


def read_corrections(rows):
    """Returns {(book, chapter, verse): [(find, replace, line number)]}."""
    books = {abbr: num for num, full, abbr, goto, title in rows}
    corrections = {}
    with open(CORRECTIONS, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 6 or fields[0] not in books or not fields[3]:
                sys.exit("%s:%d: expected book, chapter, verse, find, replace, "
                         "witnesses" % (os.path.relpath(CORRECTIONS, ROOT), n))
            key = (books[fields[0]], int(fields[1]), int(fields[2]))
            corrections.setdefault(key, []).append((fields[3], fields[4], n))
    return corrections


class Corrector:
    """Applies the corrections to verse texts; each must match exactly once."""

    def __init__(self, corrections):
        self.pending = corrections

    def __call__(self, book, chapter, verse, text):
        for find, replace, n in self.pending.pop((book, chapter, verse), []):
            found = text.count(find)
            if found != 1:
                sys.exit("%s:%d: the text to find occurs %d times in %d %d:%d, "
                         "expected once: %r" % (os.path.relpath(CORRECTIONS, ROOT),
                                                n, found, book, chapter, verse, find))
            text = text.replace(find, replace)
        return text

    def check_all_applied(self):
        for (book, chapter, verse), items in sorted(self.pending.items()):
            for find, replace, n in items:
                sys.exit("%s:%d: no verse %d %d:%d in the source" % (
                    os.path.relpath(CORRECTIONS, ROOT), n, book, chapter, verse))


def read_sources():
    with tarfile.open(ARCHIVE, "r:xz") as tar:
        members = sorted((m for m in tar.getmembers() if m.name.endswith(".dat")),
                         key=lambda m: m.name)
        assert len(members) == 77, len(members)
        return [tar.extractfile(m).read().decode("utf-8") for m in members]


def clean(text):
    """Removes markup and maps the characters Windows-1251 lacks."""
    text = text.replace("<i>", "").replace("</i>", "")
    text = text.replace("&#769;", "")
    text = text.replace("&mdash;", "\u2014").replace("&nbsp;", "\u00a0")
    text = text.replace("\u2010", "-")
    assert "<" not in text and "&" not in text, text
    text = re.sub(r"[ \t]+", " ", text)
    return text.strip()


def parse_book(source):
    """Returns {chapter: {verse: text}} in source order; verse 0 kept apart."""
    chapters = {}
    for line in source.split("\n"):
        if not line or line == "#p#":
            continue
        m = re.match(r"^#(\d+):(\d+)#(.*)$", line)
        assert m, line
        c, v, t = int(m.group(1)), int(m.group(2)), clean(m.group(3))
        verses = chapters.setdefault(c, {})
        if v in verses:
            verses[v] = verses[v] + " " + t if t else verses[v]
        else:
            verses[v] = t
    return chapters


def split_sentences(paragraph):
    return [s for s in re.split(r"(?<=[.!?])\s+(?=[А-ЯЁ])", paragraph) if s]


def build(rows, sources, correct):
    lines = []          # output lines without line ends
    counts = []         # per book: list of verse counts per chapter
    offsets = []
    pos = 0

    def emit(line):
        nonlocal pos
        lines.append(line)
        pos += len(line.encode("cp1251")) + 2

    for (num, full, abbr, goto, title), source in zip(rows, sources):
        chapters = parse_book(source)
        if num > 1:
            emit("")
        offsets.append(pos)
        emit("\t\t" + title)
        if num == SIRACH:
            emit("Предисловие:")
            preface = chapters.pop(0)[0]
            # Both paragraphs of the preface come as verse 0 of chapter 0,
            # joined by parse_book; split them into sentences.
            for i, sentence in enumerate(split_sentences(preface), 1):
                emit("\t%d\t%s" % (i, sentence))
        esther_intro = None
        if num == ESTHER:
            esther_intro = chapters.pop(0)[0]
        extra = chapters.pop(151, None) if num == PSALMS else None
        assert 0 not in chapters, (num, "chapter 0 left")
        mark = "Пс." if num == PSALMS else "Гл."
        book_counts = []
        for c in sorted(chapters):
            verses = chapters[c]
            assert c == len(book_counts) + 1, (num, c)
            emit("%s%d" % (mark, c))
            head = verses.pop(0, None)
            numbers = sorted(verses)
            assert numbers == list(range(1, len(numbers) + 1)), (num, c)
            for v in numbers:
                text = verses[v]
                if v == 1 and head:
                    text = head + " " + text
                if v == 1 and c == 1 and esther_intro:
                    text = esther_intro + " " + text
                text = correct(num, c, v, text)
                emit("\t%d\t%s" % (v, text))
            book_counts.append(len(numbers))
        if extra is not None:
            emit("\t\t" + EXTRA_PSALM_HEADING)
            extra.pop(0, None)
            for v in sorted(extra):
                emit("\t%d\t%s" % (v, correct(num, 151, v, extra[v])))
        counts.append(book_counts)
    return lines, offsets, counts


def check(lines):
    for line in lines:
        assert "\r" not in line and "\n" not in line
        if line.startswith("\t") and not line.startswith("\t\t"):
            m = re.match(r"^\t(\d{1,3})\t(\S.*)$", line)
            assert m and not m.group(2).endswith(" "), repr(line)
            assert "\t" not in m.group(2), repr(line)


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_outputs(rows, lines, offsets, counts):
    data = "".join(line + "\r\n" for line in lines).encode("cp1251")
    os.makedirs(os.path.dirname(OUT_TEXT), exist_ok=True)
    with open(OUT_TEXT, "wb") as f:
        f.write(data)
    flat = [n for book in counts for n in book]
    out = []
    out.append("// Generated by tools/make_bible.py from tools/catalogue.tsv and the")
    out.append("// Synodal source; do not edit. Names are UTF-8 here and converted to")
    out.append("// Windows-1251 when the catalogue is built.")
    out.append("// Text length: %d bytes, %d lines." % (len(data), len(lines)))
    out.append("static const CatalogueRow kCatalogueRows[77] = {")
    for (num, full, abbr, goto, title), off, bc in zip(rows, offsets, counts):
        out.append("    {%s, %s, %s, %s, %d, %d}," % (
            c_string(full), c_string(abbr), c_string(goto), c_string(title), off, len(bc)))
    out.append("};")
    out.append("static const unsigned char kVerseCounts[%d] = {" % len(flat))
    for i in range(0, len(flat), 20):
        out.append("    " + ", ".join(str(n) for n in flat[i:i + 20]) + ",")
    out.append("};")
    out.append("static const int kTextLength = %d;" % len(data))
    os.makedirs(os.path.dirname(OUT_INC), exist_ok=True)
    with open(OUT_INC, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    write_line_starts(data)
    return data, flat


def write_line_starts(data):
    """The byte offset where each line starts, as ScriptureText indexes them:
    0, then just after every LF (the empty line after the last CR LF too)."""
    starts = [0] + [m.end() for m in re.finditer(b"\n", data)]
    out = ["// Generated by tools/make_bible.py from resources/bible.txt; do not edit.",
           "// The offset of every line start, in the order of the lines.",
           "static const int kTextLineCount = %d;" % len(starts),
           "static const std::int32_t kTextLineStarts[%d] = {" % len(starts)]
    for i in range(0, len(starts), 12):
        out.append(",".join(str(n) for n in starts[i:i + 12]) + ",")
    out.append("};")
    with open(OUT_LINES, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    rows = read_catalogue()
    sources = read_sources()
    correct = Corrector(read_corrections(rows))
    lines, offsets, counts = build(rows, sources, correct)
    correct.check_all_applied()
    check(lines)
    data, flat = write_outputs(rows, lines, offsets, counts)
    print("%s: %d bytes, %d lines, %d chapters, %d verse lines" % (
        os.path.relpath(OUT_TEXT, ROOT), len(data), len(lines), len(flat),
        sum(1 for l in lines if l.startswith("\t") and not l.startswith("\t\t"))))


if __name__ == "__main__":
    sys.exit(main())
