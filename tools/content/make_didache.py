#!/usr/bin/env python3
"""Builds the document «Дидахе (Учение двенадцати апостолов)» of Others.DLL from our Russian translation.

Input:  tools/content/didache/russian.txt  the translation made for the program (UTF-8): two title lines, then
                                           chapters as Roman numerals (I … XVI), each followed by "N. text" verses,
                                           one a line, numbered from 1
        tools/content/didache/greek.txt    the Greek text it was translated from (Lake, 1912), same chapters, verses
                                           run on within a paragraph ("… 4. …"): the translation must have the same
                                           chapters and the same verses in each
Output: resources/content/didache.rtf

Run from the repository root:  python3 tools/content/make_didache.py
"""
import os
import re
import sys

import common

DATA = os.path.join(common.ROOT, "tools", "content", "didache")
RUSSIAN = os.path.join(DATA, "russian.txt")
GREEK = os.path.join(DATA, "greek.txt")
OUTPUT = "didache.rtf"
TITLE = "Дидахе (Учение двенадцати апостолов)"
HEADER = [
    "Перевод с греческого (изд. K. Lake, 1912), выполненный для программы. Греческий текст издания "
    "K. Lake (The Apostolic Fathers, т. I, 1912) находится в общественном достоянии.",
    "Там, где в использованной электронной копии греческого текста пропущены или повторены слова (1:5, 5:2, 8:2, "
    "9:2), перевод следует печатному изданию.",
]

ROMAN = re.compile(r"M{0,3}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})")
ROMAN_VALUES = {"I": 1, "V": 5, "X": 10, "L": 50, "C": 100, "D": 500, "M": 1000}
VERSE = re.compile(r"(\d+)\. (\S.*)")
RUN_ON_VERSE = re.compile(r"(?:^|(?<=\s))(\d+)\. ")


def roman_value(text):
    """The value of a Roman numeral (I … MMMCMXCIX), or None when text is not one."""
    if not text or not ROMAN.fullmatch(text):
        return None
    values = [ROMAN_VALUES[c] for c in text]
    return sum(-v if i + 1 < len(values) and v < values[i + 1] else v for i, v in enumerate(values))


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().split("\n")
    except UnicodeDecodeError as e:
        raise common.GeneratorError(path, 0, "not UTF-8 text (%s)" % e.reason)


def read_chapters(path, run_on=False):
    """(title lines, [[verse text, ...] per chapter]) of a text laid out as russian.txt (run_on: several verses
    may share a line, as in greek.txt). Stops on a chapter out of order, a verse out of order or a line that is
    neither."""
    titles, chapters = [], []
    for n, raw in enumerate(read_lines(path), 1):
        line = raw.strip()
        if not line:
            continue
        number = roman_value(line)
        if number is not None:
            if number != len(chapters) + 1:
                raise common.GeneratorError(path, n, "expected chapter %d, found %s" % (len(chapters) + 1, line))
            chapters.append([])
            continue
        if not chapters:
            if len(titles) == 2:
                raise common.GeneratorError(path, n, "expected chapter I after the two title lines")
            titles.append(line)
            continue
        if run_on:
            parts = RUN_ON_VERSE.split(line)
            if parts[0].strip():
                raise common.GeneratorError(path, n, "expected 'N. text' at the start of the line")
            pairs = [(int(parts[i]), parts[i + 1].strip()) for i in range(1, len(parts), 2)]
        else:
            m = VERSE.fullmatch(line)
            if not m:
                raise common.GeneratorError(path, n, "expected a chapter (Roman numeral) or a verse 'N. text'")
            pairs = [(int(m.group(1)), m.group(2))]
        for verse, text in pairs:
            if verse != len(chapters[-1]) + 1 or not text:
                raise common.GeneratorError(path, n, "expected verse %d of chapter %d with its text"
                                            % (len(chapters[-1]) + 1, len(chapters)))
            chapters[-1].append(text)
    if len(titles) != 2 or not chapters:
        raise common.GeneratorError(path, 0, "expected two title lines and the chapters")
    return titles, chapters


def build(russian=RUSSIAN, greek=GREEK):
    """The document's bytes and its verse count; stops when the translation's chapters or verses differ from the
    Greek's."""
    titles, chapters = read_chapters(russian)
    _, greek_chapters = read_chapters(greek, run_on=True)
    if len(chapters) != len(greek_chapters):
        raise common.GeneratorError(russian, 0, "expected %d chapters as in %s, found %d"
                                    % (len(greek_chapters), os.path.basename(greek), len(chapters)))
    for number, (ours, theirs) in enumerate(zip(chapters, greek_chapters), 1):
        if len(ours) != len(theirs):
            raise common.GeneratorError(russian, 0, "chapter %d: expected %d verses as in %s, found %d"
                                        % (number, len(theirs), os.path.basename(greek), len(ours)))
    doc = common.RtfDocument()
    common.credits_header(doc, TITLE, HEADER)
    doc.heading(titles[0].capitalize() if titles[0].isupper() else titles[0])
    doc.paragraph([(titles[1], "i")], align="c")
    for number, verses in enumerate(chapters, 1):
        doc.heading("Глава %d" % number)
        for verse, text in enumerate(verses, 1):
            doc.paragraph([("%d. " % verse, "b"), text])
    return doc.bytes(), sum(len(v) for v in chapters)


def main():
    data, count = build()
    path = os.path.join(common.CONTENT_DIR, OUTPUT)
    common.write_output(path, data)
    print("%s: %d bytes, %d verses" % (os.path.relpath(path, common.ROOT), len(data), count))
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
