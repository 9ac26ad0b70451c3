#!/usr/bin/env python3
"""Builds the commentary documents of TolkovEv.DLL and TolkovPavel.DLL from the Russian Tyndale Open Study Notes.

Input:  tools/content/aquifer-tyndale-rus/json.tar.xz  the notes, one JSON array per book (see PROVENANCE.md there)
        resources/bible.txt, tools/catalogue.tsv         our text and book names (through common.py)
        tools/crossref/eng.json, rso.json                 English -> Synodal numbering (through common.py)
Output: resources/content/tolkov_*.rtf                   one RTF document per book

Every note is written under its reference in the Synodal numbering and the reader's abbreviations, notes in the
order of their first verse (a passage's overview before the notes on its verses). The note's HTML becomes RTF:
paragraphs, bulleted and numbered lists, bold and italic; a cross-reference link becomes our reference to the
place it links. A reference that cannot be mapped to our text is reported and left out (the note keeps its words,
without the reference). Anything else in the input that is not understood stops the generator with file, note and
reason, before anything is written.

Run from the repository root:  python3 tools/content/make_commentaries.py
"""
import json
import lzma
import os
import re
import sys
import tarfile
from html.parser import HTMLParser

import common

DATA = os.path.join(common.ROOT, "tools", "content", "aquifer-tyndale-rus", "json.tar.xz")

# Book number of the notes (the 66-book order) -> (our book, output file, item title).
BOOKS = {
    40: (51, "tolkov_matf.rtf", "Толкование на Евангелие от Матфея"),
    41: (52, "tolkov_mark.rtf", "Толкование на Евангелие от Марка"),
    42: (53, "tolkov_luka.rtf", "Толкование на Евангелие от Луки"),
    43: (54, "tolkov_ioann.rtf", "Толкование на Евангелие от Иоанна"),
    46: (64, "tolkov_1kor.rtf", "Толкование на 1-е послание к Коринфянам"),
    54: (72, "tolkov_1tim.rtf", "Толкование на 1-е послание к Тимофею"),
    58: (76, "tolkov_evr.rtf", "Толкование на послание к Евреям"),
}
# The 66-book order of the New Testament (40 = Matthew) -> USFM.
NT_USFM = ["MAT", "MRK", "LUK", "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH",
           "1TI", "2TI", "TIT", "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV"]

HEADER = [
    "Источник: Tyndale Open Study Notes \u00a9 2019 Tyndale House Publishers (https://tyndaleopenresources.com/), "
    "русский перевод проекта Aquifer («Заметки к учебнику (Тиндейл)»), "
    "https://github.com/BibleAquifer/AquiferOpenStudyNotes.",
    "Лицензия: Creative Commons Attribution-ShareAlike 4.0 (CC BY-SA 4.0), "
    "https://creativecommons.org/licenses/by-sa/4.0/legalcode.ru. Этот документ распространяется на тех же условиях.",
    "Изменения: заметки расположены по порядку стихов; ссылки на места Писания переведены в синодальную нумерацию "
    "стихов и записаны сокращениями программы; разметка преобразована в RTF. Ссылки, для которых в синодальном "
    "тексте нет соответствующего места, опущены.",
    "Это современные учебные заметки протестантских издателей, а не святоотеческое толкование.",
]

REF_LINK = re.compile(r"https://ref\.ly/([1-3]?[A-Za-z]+)(\d+):(\d+)(?:-([1-3]?[A-Za-z]+)(\d+):(\d+))?")
NUMBERS_AFTER_NAME = re.compile(r"^[\s\u00a0]*\d+(?::\d+)?(?:[\u2013-]\d+(?::\d+)?)?")
NUMBERS_CONTINUED = re.compile(r"^(?::\d+)?(?:[\u2013-]\d+(?::\d+)?)?")
CHAPTER_WORD_BEFORE = re.compile(r"гл\.[\s\u00a0]*$")


class Problems:
    """References left out, reported at the end."""

    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append("%s: %s" % (where, what))


def place_to_synodal(usfm, chapter, verse, bible):
    return common.to_synodal(usfm, chapter, verse, bible)


def span_text(bible, start, end):
    """Our reference from start to end (each (book, chapter, verse)); a span of whole chapters as "Мф. 5–7"."""
    book = start[0]
    if end[0] != book:
        return "%s %s %s" % (common.format_ref(*start), common.EN_DASH, common.format_ref(*end))
    if start[2] == 1 and end[2] == bible.verse_count(book, end[1]) and (start[1], start[2]) != (end[1], end[2]):
        return common.format_ref(book, start[1], None, end[1])
    return common.format_ref(book, start[1], start[2], end[1], end[2])


class NoteParser(HTMLParser):
    """One note's HTML -> blocks: ("p", indent, runs) and ("item", level, marker, runs); runs [(text, style)]."""

    BLOCK_TAGS = {"p", "ul", "ol", "li"}
    INLINE_TAGS = {"span", "sup", "em", "i", "strong", "b", "a", "br"}

    def __init__(self, where, bible, problems):
        super().__init__(convert_charrefs=True)
        self.where, self.bible, self.problems = where, bible, problems
        self.blocks = []
        self.current = None       # runs of the block being filled
        self.lists = []           # [kind, items so far]
        self.bold = self.italic = 0
        self.anchor = None        # [href, text] while inside <a>
        self.strip_numbers = None  # what to cut from the text after a link: the rest of its numbers

    def fail(self, what):
        raise common.GeneratorError(DATA, 0, "%s: %s" % (self.where, what))

    def style(self):
        return ("b" if self.bold else "") + ("i" if self.italic else "")

    def ensure_block(self):
        if self.current is None:
            self.current = []
            self.blocks.append(("p", len(self.lists), self.current))
        return self.current

    def append(self, text):
        if self.anchor is not None:
            self.anchor[1] += text
            return
        if self.strip_numbers:
            text = self.strip_numbers.sub("", text, count=1)
            self.strip_numbers = None
        if not text:
            return
        if self.current is None and not text.strip():
            return
        self.ensure_block().append((text, self.style()))

    def handle_starttag(self, tag, attrs):
        if tag not in self.BLOCK_TAGS and tag not in self.INLINE_TAGS:
            self.fail("unexpected tag <%s>" % tag)
        if tag == "p":
            last = self.blocks[-1] if self.blocks else None
            if not (self.current is not None and last and last[0] == "item" and not self.current):
                self.current = None
                self.ensure_block()
        elif tag in ("ul", "ol"):
            self.current = None
            self.lists.append([tag, 0])
        elif tag == "li":
            if not self.lists:
                self.fail("<li> outside a list")
            self.lists[-1][1] += 1
            kind, n = self.lists[-1]
            self.current = []
            self.blocks.append(("item", len(self.lists), n if kind == "ol" else None, self.current))
        elif tag in ("em", "i"):
            self.italic += 1
        elif tag in ("strong", "b"):
            self.bold += 1
        elif tag == "br":
            self.append("\n")
        elif tag == "a":
            if self.anchor is not None:
                self.fail("a link inside a link")
            self.anchor = [dict(attrs).get("href", ""), ""]

    def handle_endtag(self, tag):
        if tag == "p" or tag == "li":
            self.current = None
        elif tag in ("ul", "ol"):
            if not self.lists or self.lists[-1][0] != tag:
                self.fail("</%s> does not close a list" % tag)
            self.lists.pop()
            self.current = None
        elif tag in ("em", "i"):
            self.italic -= 1
        elif tag in ("strong", "b"):
            self.bold -= 1
        elif tag == "a":
            if self.anchor is None:
                self.fail("</a> without <a>")
            href, text = self.anchor
            self.anchor = None
            self.link(href, text)

    def link(self, href, text):
        if not text.strip(" \u00a0\n"):
            # A link on blanks only names no place the reader could see: the blanks stay.
            self.append(text)
            return
        m = REF_LINK.fullmatch(href)
        if not m:
            self.fail("a link that is no reference: %r" % href)
        b1, c1, v1, b2, c2, v2 = m.groups()
        if b1 not in common.OSIS_TO_USFM or (b2 and b2 not in common.OSIS_TO_USFM):
            self.fail("unknown book in the link %r" % href)
        start = place_to_synodal(b1, int(c1), int(v1), self.bible)
        end = place_to_synodal(b2, int(c2), int(v2), self.bible) if b2 else start
        # A book's name alone ("Бытие", "4Цар.") has no digits after the number of the book.
        name_only = not re.search(r"\d", re.sub(r"^[\s\u00a0]*[1-4][\s\u00a0]*(?=[^\W\d_])", "", text))
        if start is None or end is None or end < start:
            self.problems.add(self.where, "link %s (%r) has no place in the Synodal text: left out" % (
                href[len("https://ref.ly/"):], text.strip()))
            ref = ""
        else:
            ref = span_text(self.bible, start, end)
        runs = self.ensure_block()
        if ref and text[:1].isdigit() and runs and re.search(r"\d$", runs[-1][0]):
            # Digits glued to the link belong to its number: "6:8,1<a>1</a>" is 6:8, 11.
            runs[-1] = (re.sub(r"\d+$", "", runs[-1][0]), runs[-1][1])
        if ref and ":" not in ref.split(" ")[-1] and runs and CHAPTER_WORD_BEFORE.search(runs[-1][0]):
            # "гл. 12" linked as a whole chapter: the reference names the chapter itself.
            runs[-1] = (CHAPTER_WORD_BEFORE.sub("", runs[-1][0]), runs[-1][1])
        if ref:
            if runs and runs[-1][0][-1:] in (",", ";"):
                ref = " " + ref  # "6,9" linked verse by verse becomes "Пс. 32:6, Пс. 32:9"
            # Blanks inside the link at either end stay around the reference: "<a>1:12–16 </a>он".
            if text[:1].isspace() and not ref.startswith(" "):
                ref = " " + ref
            # So does a comma or semicolon closing the link: "<a>Исх.3:7–10;</a><a>17–20</a>".
            tail = re.search(r"([,;]?)([\s\u00a0]*)$", text)
            punctuation = tail.group(1) if not name_only else ""
            if punctuation or tail.group(2):
                ref += punctuation + " "
            runs.append((ref, self.style()))
        # A link on a book's name only ("Бытие" then "1:1" outside it), or on part of the numbers ("7" then ":52"):
        # the reference replaces both.
        self.strip_numbers = NUMBERS_AFTER_NAME if name_only else NUMBERS_CONTINUED if text[-1:].isdigit() else None

    def handle_data(self, data):
        self.append(data)

    def result(self):
        if self.anchor is not None or self.lists or self.bold or self.italic:
            self.fail("unclosed tags at the end of the note")
        out = []
        for block in self.blocks:
            runs = normalise(block[-1])
            if runs:
                out.append(block[:-1] + (runs,))
        return out


def normalise(runs):
    """Collapses blanks (not no-break spaces), trims the block, merges runs of one style, tidies punctuation."""
    merged = []
    for text, style in runs:
        text = re.sub(r"[ \t\r\n]+", " ", text.replace("\n", "\x00")).replace("\x00", "\n")
        if merged and merged[-1][1] == style:
            merged[-1] = (merged[-1][0] + text, style)
        elif text:
            merged.append((text, style))
    joined = "".join(t for t, _ in merged)
    lead = len(joined) - len(joined.lstrip(" \n"))
    trail = len(joined) - len(joined.rstrip(" \n"))
    out, pos = [], 0
    for text, style in merged:
        a, b = pos, pos + len(text)
        pos = b
        lo, hi = max(a, lead), min(b, len(joined) - trail)
        if lo < hi:
            out.append((text[lo - a:hi - a], style))
    # Blanks left before punctuation where a reference was left out: "(см. ; " -> "(см. ".
    cleaned = []
    for text, style in out:
        text = re.sub(r" +([,;.)])", r"\1", text)
        text = re.sub(r" ?\((?:см\.|ср\.)?\)", "", text)
        text = re.sub(r"  +", " ", text)
        cleaned.append((text, style))
    return [(t, s) for t, s in cleaned if t]


def parse_index(value, where):
    m = re.fullmatch(r"(\d\d)(\d{3})(\d{3})(?:-(\d\d)(\d{3})(\d{3}))?", value or "")
    if not m:
        raise common.GeneratorError(DATA, 0, "%s: expected index_reference BBCCCVVV or BBCCCVVV-BBCCCVVV, not %r" % (
            where, value))
    g = [int(x) if x else None for x in m.groups()]
    start = (g[0], g[1], g[2])
    end = (g[3], g[4], g[5]) if g[3] is not None else start
    return start, end


def read_notes():
    """{book of the notes: [note dict]} from the archive."""
    if not os.path.isfile(DATA):
        raise common.GeneratorError(DATA, 0, "the notes archive is missing")
    out = {}
    with tarfile.open(DATA, "r:xz") as tar:
        for member in sorted(tar.getmembers(), key=lambda m: m.name):
            m = re.fullmatch(r"json/(\d\d)\.content\.json", member.name)
            if not member.isfile():
                continue
            if not m or int(m.group(1)) not in BOOKS:
                raise common.GeneratorError(DATA, 0, "unexpected member %s" % member.name)
            try:
                notes = json.loads(tar.extractfile(member).read().decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as e:
                raise common.GeneratorError(DATA, 0, "%s: not UTF-8 JSON (%s)" % (member.name, e))
            if not isinstance(notes, list):
                raise common.GeneratorError(DATA, 0, "%s: expected an array of notes" % member.name)
            out[int(m.group(1))] = (member.name, notes)
    missing = sorted(set(BOOKS) - set(out))
    if missing:
        raise common.GeneratorError(DATA, 0, "no notes for book %s" % ", ".join(map(str, missing)))
    return out


def build_book(number, member, notes, bible, problems):
    _, _, title = BOOKS[number]
    entries = []
    for i, note in enumerate(notes):
        where = "%s, note %s" % (member, note.get("content_id", "#%d" % (i + 1))) if isinstance(note, dict) else member
        if not isinstance(note, dict) or not isinstance(note.get("content"), str):
            raise common.GeneratorError(DATA, 0, "%s: expected an object with a 'content' string" % where)
        start, end = parse_index(note.get("index_reference"), where)
        if start[0] != number or end[0] != number:
            raise common.GeneratorError(DATA, 0, "%s: a note on another book (%s)" % (where, note["index_reference"]))
        usfm = NT_USFM[number - 40]
        s = place_to_synodal(usfm, start[1], start[2], bible)
        e = place_to_synodal(usfm, end[1], end[2], bible)
        if s is None or e is None or e < s:
            problems.add(where, "the note's place %s has no place in the Synodal text: note left out" %
                         note["index_reference"])
            continue
        parser = NoteParser(where, bible, problems)
        parser.feed(note["content"])
        parser.close()
        blocks = parser.result()
        if not blocks:
            raise common.GeneratorError(DATA, 0, "%s: a note without text" % where)
        # A passage's overview before the notes on its verses; then the order of the source.
        entries.append(((s[1], s[2], -e[1], -e[2], i), s, e, blocks))
    entries.sort(key=lambda entry: entry[0])

    doc = common.RtfDocument()
    common.credits_header(doc, title, HEADER)
    chapter = None
    for _, s, e, blocks in entries:
        if s[1] != chapter:
            chapter = s[1]
            doc.heading("Глава %d" % chapter)
        doc.heading(span_text(bible, s, e), level=2)
        for block in blocks:
            if block[0] == "p":
                doc.paragraph(block[2], indent=block[1])
            elif block[2] is None:
                doc.bullet(block[3], level=block[1])
            else:
                doc.numbered(block[2], block[3], level=block[1])
    return doc.bytes(), len(entries)


def main():
    bible = common.Bible()
    problems = Problems()
    outputs = []
    for number, (member, notes) in sorted(read_notes().items()):
        data, count = build_book(number, member, notes, bible, problems)
        outputs.append((os.path.join(common.CONTENT_DIR, BOOKS[number][1]), data, count))
    for path, data, count in outputs:
        common.write_output(path, data)
        print("%s: %d bytes, %d notes" % (os.path.relpath(path, common.ROOT), len(data), count))
    for item in problems.items:
        print("left out: " + item)
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
