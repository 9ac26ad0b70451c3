#!/usr/bin/env python3
"""Writes the index of the Apostle and Gospel readings for every day of the year:

  resources/content/chteniya.rtf        the document: the days of the moveable (paschal) cycle by weeks, from the
                                        Sunday of the Publican and the Pharisee through Pentecost to the next
                                        year, the Sunday matins Gospels, the fixed and the floating feasts. A
                                        marker paragraph, MARKER, stands where the library puts the readings of
                                        the day it is opened;
  resources/content/chteniya_today.inc  the same document as a C string and the tables the library needs for
                                        that: every day of the moveable cycle and of the fixed calendar with its
                                        name and readings, as ready RTF, and the words of the dates.

Input:  tools/content/lectionary/ (see its PROVENANCE.md), resources/bible.txt, tools/catalogue.tsv.
A reading that cannot be mapped to the Synodal numbering is reported on stderr and left out.

Run from the repository root:  python3 tools/content/make_chteniya.py
"""
import os
import sys

import common
import lectionary as L
import lectionary_names as N
import library_source
from lectionary_docs import church_year_key, licence_section, reading_label, source_lines

OUT_RTF = os.path.join(common.CONTENT_DIR, "chteniya.rtf")
OUT_INC = os.path.join(common.CONTENT_DIR, "chteniya_today.inc")
TITLE = "Указатель Евангельских и Апостольских чтений на каждый день года"
MARKER = "{\\*\\kelvoratoday}"

# Days of the moveable cycle in the order of the document: from the Publican to the end of the weeks after
# Pentecost, then the weeks counted back from the next Sunday of Zacchaeus, which lead to the next year.
MOVEABLE_ORDER = list(range(-70, N.LAST_PDAY + 1)) + list(range(N.FIRST_PDAY, -70))


def is_index_reading(r):
    """The Apostle and Gospel readings (and the other New Testament readings of the services); the Old
    Testament readings belong to the vespers readings document."""
    return r.book != "OT" and r.type != "Vespers"


class Index:
    def __init__(self, bible):
        self.readings = [r for r in L.load_readings() if is_index_reading(r)]
        self.zachalos = L.load_zachalos()
        self.resolver = L.Resolver(bible)
        self.moveable, self.fixed, self.floating, self.matins = {}, {}, {}, {}
        for r in self.readings:
            if r.pday == L.PDAY_FIXED:
                self.fixed.setdefault((r.month, r.day), []).append(r)
            elif L.FLOATING_FIRST <= r.pday <= L.FLOATING_LAST:
                self.floating.setdefault(r.pday, []).append(r)
            elif L.SUNDAY_MATINS_FIRST <= r.pday <= L.SUNDAY_MATINS_LAST:
                self.matins.setdefault(r.pday, []).append(r)
            elif N.FIRST_PDAY <= r.pday <= N.LAST_PDAY:
                self.moveable.setdefault(r.pday, []).append(r)
            else:
                L.fail(L.READINGS, r.line, "a day outside the moveable cycle, the fixed calendar and the codes")
        for table in (self.moveable, self.fixed, self.floating, self.matins):
            for rows in table.values():
                rows.sort(key=lambda r: (r.index, r.line))
        for key, rows in self.fixed.items():
            if key not in N.FIXED_DAYS:
                L.fail(L.READINGS, rows[0].line, "no Russian name for the day %d.%d" % (key[1], key[0]))

    def lines(self, rows, where):
        """[runs] of a day's readings: "Апостол: Деян. 1:1–8 (зач. 1)"."""
        out = []
        for r in rows:
            found = self.resolver.pericope(self.zachalos, r.book, r.number,
                                           "%s:%d (%s)" % (os.path.basename(L.READINGS), r.line, where), r.line)
            if found is None:
                continue
            note = L.zachalo_note(r.book, r.number)
            out.append([(reading_label(r, rows) + ": ", "b"), found[0] + (" (%s)" % note if note else "")])
        return out


def fixed_name(key):
    return "%d %s. %s" % (key[1], N.MONTHS_GENITIVE[key[0] - 1], N.FIXED_DAYS[key])


def fragment(build):
    """The RTF of some paragraphs written by build(doc), without the document around them."""
    doc = common.RtfDocument()
    build(doc)
    return "".join(doc.parts)


def write_day(doc, name, lines):
    doc.paragraph([(name, "b")])
    for runs in lines:
        doc.paragraph(runs, indent=1)


def document(index):
    doc = common.RtfDocument()
    common.credits_header(doc, TITLE, [
        "Чтения Апостола и Евангелия на литургии (и другие новозаветные чтения служб) для каждого дня "
        "подвижного круга, для неподвижных и переходящих праздников. Ветхозаветные чтения — в «Паримиях».",
    ] + source_lines("Чтения на сегодня вычисляются при открытии документа: Пасха — по юлианской пасхалии, "
                     "праздники — по церковному (юлианскому) календарю."))
    doc.parts.append(MARKER + "\n")
    doc.heading("Подвижной круг: от Недели о мытаре и фарисее до Пятидесятницы и до следующего года")
    doc.paragraph([("В будние дни Великого поста литургия не совершается, и Апостол и Евангелие не читаются; "
                    "эти дни здесь пропущены.", "i")])
    heading = None
    for p in MOVEABLE_ORDER:
        rows = index.moveable.get(p)
        if not rows:
            continue
        h = N.paschal_week_heading(p)
        if h != heading:
            doc.heading(h, level=2)
            heading = h
        name = N.paschal_day_name(p)
        write_day(doc, name, index.lines(rows, name))
    doc.heading("Воскресные утренние Евангелия")
    for code in sorted(index.matins):
        name = N.SUNDAY_MATINS[code]
        for runs in index.lines(index.matins[code], name):
            doc.paragraph([(name + ": ", "b"), runs[1]])
    doc.heading("Неподвижные праздники (по церковному календарю)")
    for key in sorted(index.fixed, key=church_year_key):
        name = fixed_name(key)
        write_day(doc, name, index.lines(index.fixed[key], name))
    doc.heading("Переходящие праздники")
    for code in sorted(index.floating):
        name = N.FLOATING[code]
        write_day(doc, name, index.lines(index.floating[code], name))
    doc.heading("Как найти чтения дня")
    for text in [
        "Дни подвижного круга считаются от Пасхи. Пасха вычисляется по юлианской (александрийской) пасхалии; "
        "даты неподвижных праздников — по церковному (юлианскому) календарю, который в XX–XXI веках отстает "
        "от гражданского на 13 дней.",
        "Евангелие от Луки начинают читать в понедельник после Недели по Воздвижении (чтения 18-й седмицы по "
        "Пятидесятнице); с этого дня Евангелие может опережать Апостол или отставать от него (преступка и "
        "отступка). В годы, когда до Недели о мытаре и фарисее остается больше седмиц, читаются седмицы, "
        "отсчитанные назад от Недели о Закхее.",
        "На великие праздники читаются только их чтения; в другие дни чтения праздника или святого читаются "
        "вместе с рядовыми или вместо них, по уставу.",
    ]:
        doc.paragraph(text)
    licence_section(doc)
    return doc.bytes()


def c_string(text):
    """ASCII RTF as a C string literal (split after each line)."""
    return library_source.c_literal(text.encode("ascii")).strip() or '""'


def day_fragment(index, name, rows):
    lines = index.lines(rows, name)
    return fragment(lambda doc: [doc.paragraph(runs, indent=1) for runs in lines]) if lines else ""


def is_gospel(r):
    return "Gospel" in r.type


def split_fragments(index, name, rows):
    """The day's readings as two fragments: the Gospel readings and all others (the library may take the Gospel
    of another day)."""
    other = [r for r in rows if not is_gospel(r)]
    gospel = [r for r in rows if is_gospel(r)]
    return day_fragment(index, name, other) if other else "", day_fragment(index, name, gospel) if gospel else ""


def tables(index, static_doc):
    esc = common.rtf_escape
    out = ["// Generated by tools/content/make_chteniya.py from the lectionary tables; do not edit.",
           "// Every text is RTF (Windows-1251 as \\'hh).", ""]
    out.append("static const char kStaticDocument[] =\n    %s;" % c_string(static_doc.decode("ascii")))
    out.append('static const char kTodayMarker[] = %s;' % c_string(MARKER))
    out.append("static const int kFirstDay = %d;" % N.FIRST_PDAY)
    out.append("static const int kLastDay = %d;" % N.LAST_PDAY)
    out.append("// The moveable cycle, kFirstDay..kLastDay: name, the Apostle and other readings, the Gospel readings")
    out.append("// (paragraphs, may be empty).")
    out.append("static const char* const kMoveable[][3] = {")
    for p in range(N.FIRST_PDAY, N.LAST_PDAY + 1):
        name = N.paschal_day_name(p)
        other, gospel = split_fragments(index, name, index.moveable.get(p, []))
        out.append("    {%s,\n     %s,\n     %s}, // %d" % (c_string(esc(name)), c_string(other), c_string(gospel), p))
    out.append("};")
    out.append("// The fixed calendar (church dates): month * 100 + day, name, readings.")
    out.append("struct FixedDay { int key; const char* name; const char* readings; };")
    out.append("static const FixedDay kFixed[] = {")
    for key in sorted(index.fixed):
        name = fixed_name(key)
        out.append("    {%d, %s, %s}," % (key[0] * 100 + key[1], c_string(esc(N.FIXED_DAYS[key])),
                                         c_string(day_fragment(index, name, index.fixed[key]))))
    out.append("};")
    out.append("static const char* const kMonthsGenitive[12] = {%s};" % ", ".join(
        c_string(esc(m)) for m in N.MONTHS_GENITIVE))
    weekdays = ["воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"]
    out.append("static const char* const kWeekdays[7] = {%s};" % ", ".join(c_string(esc(w)) for w in weekdays))
    words = {
        "kHeading": fragment(lambda doc: doc.heading("Чтения на сегодня")),
        # @1 weekday, @2 civil date, @3 church (Julian) date
        "kDateLine": fragment(lambda doc: doc.paragraph(
            "Сегодня @1, @2 по гражданскому календарю; по церковному (юлианскому) календарю — @3")),
        # @1 the year, @2 civil date, @3 Julian date of Pascha
        "kPaschaLine": fragment(lambda doc: doc.paragraph(
            "Пасха @1 года: @2 по гражданскому календарю (@3 по юлианскому).")),
        # @1 the day's name
        "kDayName": fragment(lambda doc: doc.paragraph([("@1", "b")])),
        # @1 name of the day whose Gospel is read (the Gospel of Luke counted from the Sunday after the Elevation)
        "kGospelShift": fragment(lambda doc: doc.paragraph(
            [("Евангелие — по счету от Недели по Воздвижении (@1).", "i")], indent=1)),
        "kNoReadings": fragment(lambda doc: doc.paragraph(
            [("Апостол и Евангелие в этот день на литургии не читаются.", "i")], indent=1)),
        # @1 church date, @2 the feast
        "kFeastName": fragment(lambda doc: doc.paragraph([("@1 (ст. ст.): @2", "b")])),
        "kYearSuffix": esc(" г."),
        "kClosing": fragment(lambda doc: doc.rule()),
    }
    for name, value in words.items():
        out.append("static const char %s[] = %s;" % (name, c_string(value)))
    return "\n".join(out) + "\n"


def main():
    bible = common.Bible()
    index = Index(bible)
    static_doc = document(index)
    inc = tables(index, static_doc)
    for message in sorted(set(index.resolver.unmapped)):
        sys.stderr.write("make_chteniya.py: left out: %s\n" % message)
    common.write_output(OUT_RTF, static_doc)
    common.write_output(OUT_INC, inc.encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
