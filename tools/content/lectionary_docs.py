"""What the two lectionary documents (the vespers readings and the index of readings) share: the source lines of
their header, the MIT licence section at their end, the labels of readings and the order of the church year."""
import os
import re

import lectionary as L
import lectionary_names as N


def source_lines(text_line):
    """The credit lines of the header (MIT: the copyright notice goes with the tables' derived data)."""
    return [
        "Порядок чтений взят из таблиц лекционария «orthodox_calendar» (Paul Kachur, "
        "https://github.com/paulkachur/orthodox_calendar), © 2018 Paul Kachur, лицензия MIT (ее текст — в конце "
        "документа). Таблицы следуют практике Православной Церкви в Америке.",
        "Изменено: названия дней, праздников и служб даны по-русски составителями программы; ссылки пересчитаны "
        "с английской нумерации стихов на синодальную и записаны сокращениями программы. " + text_line,
    ]


def licence_section(doc):
    with open(os.path.join(L.DATA, "LICENSE"), encoding="ascii") as f:
        text = f.read()
    doc.rule()
    doc.heading("Лицензия таблиц лекционария", level=2)
    for para in re.split(r"\n\s*\n", text.strip()):
        doc.paragraph(" ".join(para.split()))


def church_year_key(month_day):
    """Sorts the days of the fixed calendar from September 1 to August 31."""
    month, day = month_day
    return ((month - 9) % 12, day)


def _desc_label(desc):
    m = re.fullmatch(r"(\d+)(?:st|nd|rd|th) [Rr]eading", desc)
    if m:
        return "%s-е чтение" % m.group(1)
    return N.DESCS.get(desc)


def reading_label(r, rows):
    """Where the reading is read, with the table's note when the same service has more than one reading of the
    kind (or the note tells the readings apart)."""
    label = N.service_label(r.type)
    if label is None:
        L.fail(L.READINGS, r.line, "unknown kind of reading '%s'" % r.type)
    siblings = [o for o in rows if o.type == r.type]
    if r.desc and (len(siblings) > 1 and len({o.desc for o in siblings}) > 1 or re.search(r"[Rr]eading", r.desc)):
        note = _desc_label(r.desc)
        if note is None:
            L.fail(L.READINGS, r.line, "no Russian label for the note '%s'" % r.desc)
        label += " (%s)" % note
    return label
