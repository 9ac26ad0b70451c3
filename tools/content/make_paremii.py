#!/usr/bin/env python3
"""Writes resources/content/paremii.rtf: the Old Testament readings (паремии) of vespers, the hours and the great
blessing of water through the year, grouped by day or feast, each with its reference and its full text cut from
the program's own Synodal text (resources/bible.txt). A reading read on several days has its text at its first
day; later days name that day (this keeps the document about a third smaller, and it opens that much faster).

Input:  tools/content/lectionary/ (see its PROVENANCE.md), resources/bible.txt, tools/catalogue.tsv.
Order:  the days of the Triodion and the Pentecostarion, the fixed feasts from September 1 (the church new year)
        to August 31, then the floating feasts. A reading that cannot be mapped to the Synodal numbering is
        reported on stderr and left out.

Run from the repository root:  python3 tools/content/make_paremii.py
"""
import os
import sys

import common
import lectionary as L
import lectionary_names as N
from lectionary_docs import church_year_key, licence_section, reading_label, source_lines

OUT = os.path.join(common.CONTENT_DIR, "paremii.rtf")
TITLE = "Паримии"


def is_paremia(r):
    if L.SUNDAY_MATINS_FIRST <= r.pday <= L.SUNDAY_MATINS_LAST:
        return False
    return r.book == "OT" or r.type == "Vespers"


def groups(readings):
    """[(section, name, [Reading])] in the order of the document."""
    moveable, fixed, floating = {}, {}, {}
    for r in readings:
        if not is_paremia(r):
            continue
        if r.pday == L.PDAY_FIXED:
            fixed.setdefault((r.month, r.day), []).append(r)
        elif L.FLOATING_FIRST <= r.pday <= L.FLOATING_LAST:
            floating.setdefault(r.pday, []).append(r)
        elif N.FIRST_PDAY <= r.pday <= N.LAST_PDAY:
            moveable.setdefault(r.pday, []).append(r)
        else:
            L.fail(L.READINGS, r.line, "a day of the moveable cycle outside %d..%d" % (N.FIRST_PDAY, N.LAST_PDAY))
    out = []
    for p in sorted(moveable):
        out.append(("Триодь постная и цветная", N.paschal_day_name(p), moveable[p]))
    for key in sorted(fixed, key=church_year_key):
        if key not in N.FIXED_DAYS:
            L.fail(L.READINGS, fixed[key][0].line, "no Russian name for the day %d.%d" % (key[1], key[0]))
        name = "%d %s. %s" % (key[1], N.MONTHS_GENITIVE[key[0] - 1], N.FIXED_DAYS[key])
        out.append(("Минея: неподвижные праздники", name, fixed[key]))
    for code in sorted(floating):
        out.append(("Переходящие праздники", N.FLOATING[code], floating[code]))
    for _, _, rows in out:
        rows.sort(key=lambda r: (r.index, r.line))
    return out


def merge_same(groups_):
    """Floating feasts with the very same readings as one before them are folded into it (their names listed)."""
    out, seen = [], {}
    for section, name, rows in groups_:
        key = (section, tuple((r.type, r.desc, r.book, r.number) for r in rows))
        if section == "Переходящие праздники" and key in seen:
            seen[key][3].append(name)
            continue
        entry = [section, name, rows, []]
        seen.setdefault(key, entry)
        out.append(entry)
    return out


def build(bible):
    readings = L.load_readings()
    zachalos = L.load_zachalos()
    resolver = L.Resolver(bible)
    doc = common.RtfDocument()
    common.credits_header(doc, TITLE, [
        "Ветхозаветные чтения (паремии) вечерни, царских часов, часов Великого поста и великого освящения воды "
        "на весь год, с полным текстом каждого чтения.",
    ] + source_lines("Текст чтений — Синодальный перевод, из текста самой программы."))
    section = None
    given = {}  # reference -> the day under which its text stands
    for sec, name, rows, also in merge_same(groups(readings)):
        if sec != section:
            doc.heading(sec)
            section = sec
        doc.heading(name, level=2)
        for other in also:
            doc.paragraph([("Те же чтения: %s." % other, "i")])
        left_out = 0
        for r in rows:
            what = "%s:%d (%s)" % (os.path.basename(L.READINGS), r.line, name)
            found = resolver.pericope(zachalos, r.book, r.number, what, r.line)
            if found is None:
                left_out += 1
                continue
            ref, ranges = found
            doc.paragraph([(reading_label(r, rows) + ": ", "b"), (ref, "b")])
            if ref in given:
                # Read on many days (the readings for saints above all): the text stands once, at its first day.
                doc.paragraph([("Текст чтения приведен выше: %s." % given[ref], "i")], indent=1)
                continue
            given[ref] = name
            runs = []
            for label, text in resolver.text(ranges):
                runs += [(label, "b"), " " + text + " "]
            runs[-1] = runs[-1].rstrip()
            doc.paragraph(runs, indent=1, align="j")
        if left_out:
            doc.paragraph([("%s: в таблицах чтений не указаны стихи составного чтения." % (
                "Одно чтение не приводится" if left_out == 1 else "Не приводятся %d чтения" % left_out), "i")])
    licence_section(doc)
    return doc.bytes(), resolver.unmapped


def main():
    bible = common.Bible()
    data, unmapped = build(bible)
    for message in unmapped:
        sys.stderr.write("make_paremii.py: left out: %s\n" % message)
    common.write_output(OUT, data)
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
