#!/usr/bin/env python3
"""Builds the document «Родословие Иисуса, последовательность евангельских событий и др.» of TolkovPosl.DLL.

Input:  resources/bible.txt, tools/catalogue.tsv   our text and book names (through common.py): the genealogies
                                                    are read from Matthew 1:2–16 and Luke 3:23–38 as our text
                                                    spells them
        tools/content/gospel_events.tsv             the sequence of the Gospel events, written for the program:
                                                    each event with its places in every Gospel that tells it, in
                                                    English numbering (mapped to the Synodal numbering here)
        tools/content/parables_miracles.tsv        the parables and the miracles, in the same layout
        tools/crossref/eng.json, rso.json           English -> Synodal numbering (through common.py)
Output: resources/content/pril.rtf

Matthew's genealogy is the chain "X родил Y" (three groups of fourteen, as Matthew 1:17 counts them), Luke's the
chain of names after "Сын" (77 names from Jesus to God); the generator stops when the text does not give these.

Run from the repository root:  python3 tools/content/make_pril.py
"""
import os
import re
import sys

import common
import make_commentaries

EVENTS = os.path.join(common.ROOT, "tools", "content", "gospel_events.tsv")
PARABLES_MIRACLES = os.path.join(common.ROOT, "tools", "content", "parables_miracles.tsv")
OUTPUT = "pril.rtf"
TITLE = "Родословие Иисуса, последовательность евангельских событий и др."
MATTHEW, MARK, LUKE, JOHN = 51, 52, 53, 54
GOSPELS = (MATTHEW, MARK, LUKE, JOHN)
HEADER = [
    "Составлено для программы. Имена родословий приведены так, как они написаны в синодальном тексте программы; "
    "ссылки даны в синодальной нумерации стихов.",
]

BEGAT = re.compile(r"(\w+)(?: царь)? родил (\w+)")
BORN = re.compile(r"родился (\w+)")


def same_name(form, name):
    """True when form is name in another case ("Исаака", "Иуду", "Салафииля" for "Исаак", "Иуда", "Салафииль")."""
    return form == name or (form.startswith(name[:-1]) and len(form) - len(name) <= 2 and len(name) > 2)


def matthew_genealogy(bible):
    """Matthew's names from Abraham to Jesus in three groups of fourteen, as our text spells them (the fathers'
    names; Joseph, who is named only as a son there, in the form of Matthew 1:19)."""
    where = common.format_ref(MATTHEW, 1, 2, 1, 16)
    text = " ".join(bible.verse(MATTHEW, 1, v) or "" for v in range(2, 17))
    pairs = [(m.group(1), m.group(2), m.start()) for m in BEGAT.finditer(text)]
    if not pairs:
        raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: expected the chain 'X родил Y'" % where)
    names = []
    for i, (father, son, _) in enumerate(pairs):
        names.append(father)
        if i + 1 < len(pairs) and not same_name(son, pairs[i + 1][0]):
            raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: '%s родил %s' is not followed by '%s родил'"
                                        % (where, father, son, son))
    last = pairs[-1][1]
    words = re.findall(r"\w+", " ".join(bible.verse(MATTHEW, 1, v) or "" for v in range(18, 26)))
    joseph = next((w for w in words if w != last and same_name(last, w)), None)
    born = BORN.search(text)
    if joseph is None or born is None:
        raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: expected '… родил %s …, от Которой родился …' and "
                                                         "the name %s in Мф. 1:18–25" % (where, last, last))
    names += [joseph, born.group(1)]
    # Matthew 1:17: from Abraham to David, from David to the exile, from the exile to Christ. The second group ends
    # with the last father named before the exile ("перед переселением").
    exile = text.find("переселени")
    david = next((i for i, n in enumerate(names) if same_name("Давида", n)), None)
    before_exile = sum(1 for _, _, start in pairs if start < exile)
    groups = [names[:david + 1], names[david + 1:before_exile], names[before_exile:]] if david is not None else []
    if exile < 0 or [len(g) for g in groups] != [14, 14, 14]:
        raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: expected three groups of fourteen names (Abraham to "
                                                         "David, to the exile, to Christ), found %s"
                                    % (where, [len(g) for g in groups]))
    return groups


def luke_genealogy(bible):
    """Luke's 77 names from Jesus to God, as our text spells them ("Иисус", "Иосифов", "Илиев", … "Божий")."""
    where = common.format_ref(LUKE, 3, 23, 3, 38)
    text = " ".join(bible.verse(LUKE, 3, v) or "" for v in range(23, 39))
    head, sep, chain = text.partition(" Сын ")
    if not sep or not chain.endswith("."):
        raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: expected '… Сын X, Y, … Z.'" % where)
    names = [head.split()[0].strip(",")] + [n.strip() for n in chain[:-1].split(",")]
    if len(names) != 77 or not all(re.fullmatch(r"[А-ЯЁ][а-яё]+", n) for n in names):
        raise common.GeneratorError(common.BIBLE_TXT, 0, "%s: expected 77 names from Jesus to God, found %d"
                                    % (where, len(names)))
    return names


class Event:
    def __init__(self, name, places):
        self.name, self.places = name, places  # places: {book: [(start, end)]} in our numbering


def parse_places(path, n, cell, book, bible):
    """The places of one Gospel's cell ("3:13-17", "5:1-7:29", "2:21", "26:30; 26:36-46", "-") in our numbering."""
    if cell == "-":
        return []
    out = []
    for part in cell.split("; "):
        m = re.fullmatch(r"(\d+):(\d+)(?:-(?:(\d+):)?(\d+))?", part)
        if not m:
            raise common.GeneratorError(path, n, "expected places like '3:13-17', '5:1-7:29' or '2:21' joined by "
                                                 "'; ', or '-', not '%s'" % cell)
        c, v = int(m.group(1)), int(m.group(2))
        end_c = int(m.group(3)) if m.group(3) else c
        end_v = int(m.group(4)) if m.group(4) else v
        start, end = common.to_synodal(book, c, v, bible), common.to_synodal(book, end_c, end_v, bible)
        if start is None or end is None or start[0] != book or end[0] != book:
            raise common.GeneratorError(path, n, "%s %s has no place in the Synodal numbering of our text"
                                        % (common.BOOKS[book].abbr, part))
        if (end[1], end[2]) < (start[1], start[2]):
            raise common.GeneratorError(path, n, "%s %s ends before it starts" % (common.BOOKS[book].abbr, part))
        out.append((start, end))
    return out


def read_events(bible, path=EVENTS):
    """[(section name, [Event])] of gospel_events.tsv."""
    sections = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("= "):
                sections.append((line[2:].strip(), []))
                continue
            fields = line.split("\t")
            if len(fields) != 5 or not fields[0].strip():
                raise common.GeneratorError(path, n, "expected name<TAB>Matthew<TAB>Mark<TAB>Luke<TAB>John")
            if not sections:
                raise common.GeneratorError(path, n, "expected a section line '= Name' before the first event")
            places = {book: parse_places(path, n, cell.strip(), book, bible) for book, cell in zip(GOSPELS, fields[1:])}
            if not any(places.values()):
                raise common.GeneratorError(path, n, "the event '%s' has no place in any Gospel" % fields[0])
            sections[-1][1].append(Event(fields[0].strip(), places))
    if not sections or not all(events for _, events in sections):
        raise common.GeneratorError(path, 0, "expected sections with events")
    return sections


def genealogy(doc, bible):
    matthew, luke = matthew_genealogy(bible), luke_genealogy(bible)
    doc.heading("Родословие Иисуса Христа")
    doc.paragraph("По Евангелию от Матфея (%s) родословие идет от Авраама к Иисусу: три раза по четырнадцать родов "
                  "(%s). По Евангелию от Луки (%s) оно восходит от Иисуса к Богу, 77 имен; в синодальном тексте "
                  "они стоят в форме «Сын Иосифов, Илиев, …», так они и приведены."
                  % (common.format_ref(MATTHEW, 1, 1, 1, 17), common.format_ref(MATTHEW, 1, 17),
                     common.format_ref(LUKE, 3, 23, 3, 38)))
    flat = [name for group in matthew for name in group]
    doc.paragraph([("\tУ Матфея\t\tУ Луки", "b")])
    for i, name in enumerate(luke):
        left = flat[i] if i < len(flat) else ""
        doc.paragraph([("%d." % (i + 1), "b"), "\t%s\t\t%s" % (left, name)])
    first = 1
    parts = []
    for group, note in zip(matthew, ("", " (до переселения в Вавилон)", " (после переселения в Вавилон)")):
        parts.append("%d–%d — %s … %s%s" % (first, first + len(group) - 1, group[0], group[-1], note))
        first += len(group)
    doc.paragraph("Три раза по четырнадцать родов у Матфея (%s): %s." % (common.format_ref(MATTHEW, 1, 17), "; ".join(parts)))


def event_list(doc, bible, sections, restart):
    """The events of sections, each section under its heading; numbered through, or from 1 in each section."""
    number = 0
    for name, events in sections:
        doc.heading(name, level=2)
        number = 0 if restart else number
        for event in events:
            number += 1
            refs = [make_commentaries.span_text(bible, start, end)
                    for book in GOSPELS for start, end in event.places[book]]
            doc.paragraph([("%d. %s" % (number, event.name), "b"), " \u2014 " + "; ".join(refs)])


def harmony(doc, bible, path=EVENTS):
    sections = read_events(bible, path)
    doc.heading("Последовательность евангельских событий")
    doc.paragraph("События евангельской истории от Рождества до Вознесения в их вероятной последовательности, "
                  "с местами каждого Евангелия, где о них повествуется.")
    event_list(doc, bible, sections, restart=False)
    return sum(len(events) for _, events in sections)


def parables_and_miracles(doc, bible, path=PARABLES_MIRACLES):
    sections = read_events(bible, path)
    doc.heading("Притчи и чудеса Иисуса Христа")
    event_list(doc, bible, sections, restart=True)


def build(bible=None, events=EVENTS, parables_miracles=PARABLES_MIRACLES):
    """The document's bytes and its number of events."""
    bible = bible or common.Bible()
    doc = common.RtfDocument()
    common.credits_header(doc, TITLE, HEADER)
    genealogy(doc, bible)
    count = harmony(doc, bible, events)
    parables_and_miracles(doc, bible, parables_miracles)
    return doc.bytes(), count


def main():
    data, count = build()
    path = os.path.join(common.CONTENT_DIR, OUTPUT)
    common.write_output(path, data)
    print("%s: %d bytes, %d events" % (os.path.relpath(path, common.ROOT), len(data), count))
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
