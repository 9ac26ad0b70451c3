#!/usr/bin/env python3
"""Writes resources/content/hron_pavel.rtf: the chronology of the apostle Paul's life, one line per event with
its approximate years, its passage in the Acts and the places of the Epistles that tell of it.

Input:  tools/content/theographic/Events.csv.xz (see its PROVENANCE.md): the events whose participants include
        the apostle, with their dates and verses (English numbering, renumbered to the Synodal verses here);
        EVENTS below: the Russian wording of each event (ours) and the places of the Epistles (ours, English
        numbering like the data).
An event of the apostle without a Russian wording here stops the run; a verse that cannot be mapped to the
Synodal numbering is reported on stderr and left out.

Run from the repository root:  python3 tools/content/make_hron_pavel.py
"""
import csv
import io
import lzma
import os
import re
import sys

import common
import lectionary

HERE = os.path.dirname(os.path.abspath(__file__))
EVENTS_CSV = os.path.join(HERE, "theographic", "Events.csv.xz")
OUT = os.path.join(common.CONTENT_DIR, "hron_pavel.rtf")
TITLE = "Хронология жизни апостола Павла"
PAUL = "paul_2479"

# Event ID -> (Russian wording, places of the Epistles as OSIS references "Gal.1.13-Gal.1.16"). A wording that
# starts with "#" is a journey: it heads the events that follow it.
EVENTS = {
    322: ("Побиение камнями первомученика Стефана; Савл одобряет его убиение", ""),
    323: ("Савл гонит Церковь", "Gal.1.13;1Cor.15.9;Phil.3.6"),
    326: ("Обращение Савла на пути в Дамаск", "Gal.1.15-Gal.1.16;1Cor.15.8;1Tim.1.12-1Tim.1.16"),
    327: ("Савл проповедует Иисуса в Дамаске; бегство из Дамаска, Иерусалим, отправление в Тарс",
          "Gal.1.17-Gal.1.24;2Cor.11.33"),  # English 11:32-33 is one Synodal verse, 11:32
    332: ("Варнава и Савл в Антиохии; ученики впервые названы христианами", ""),
    337: ("Варнава и Савл отделены Духом Святым на служение", ""),
    338: ("#Первое миссионерское путешествие", ""),
    339: ("Варнава и Савл на Кипре: Саламин и Пафос, волхв Елима, проконсул Сергий Павел", ""),
    340: ("Проповедь в Антиохии Писидийской", "2Tim.3.11"),
    341: ("Проповедь в Иконии", "2Tim.3.11"),
    342: ("Листра и Дервия: исцеление хромого, Павел побит камнями", "2Tim.3.11;2Cor.11.25"),
    343: ("Возвращение в Антиохию Сирийскую", ""),
    344: ("Апостольский Собор в Иерусалиме", "Gal.2.1-Gal.2.10"),
    345: ("#Второе миссионерское путешествие", ""),
    346: ("Павел и Варнава расходятся", ""),
    347: ("Написано Послание к Галатам", "Gal.1.1-Gal.1.5"),
    348: ("Павел и Сила проходят Сирию и Киликию", ""),
    349: ("Тимофей присоединяется к Павлу и Силе", "Phil.2.19-Phil.2.22"),
    350: ("Фригия и Галатия; Дух не допускает проповедовать в Асии", ""),
    351: ("Видение македонянина; переход в Македонию, Филиппы", ""),
    352: ("Обращение Лидии в Филиппах", ""),
    353: ("Павел изгоняет духа прорицательного из служанки", ""),
    354: ("Павел и Сила в темнице в Филиппах", "1Thess.2.2;Phil.1.30"),
    355: ("Обращение темничного стража", ""),
    356: ("Павел и Сила освобождены", ""),
    357: ("Проповедь и смятение в Фессалонике", "1Thess.1.5-1Thess.1.9;1Thess.2.9"),
    358: ("Проповедь в Верии", ""),
    359: ("Павел в Афинах; речь в Ареопаге", "1Thess.3.1"),
    360: ("Полтора года в Коринфе; написаны 1-е и 2-е послания к Фессалоникийцам",
          "1Thess.1.1;2Thess.1.1;1Cor.2.1-1Cor.2.5"),
    361: ("Возвращение из второго путешествия: Ефес, Кесария, Иерусалим, Антиохия", ""),
    363: ("#Третье миссионерское путешествие", ""),
    364: ("Служение в Ефесе; написано 1-е послание к Коринфянам", "1Cor.16.8-1Cor.16.9;1Cor.15.32"),
    365: ("Мятеж Димитрия серебреника в Ефесе", "2Cor.1.8-2Cor.1.10"),
    366: ("Павел в Македонии и Греции", "2Cor.2.12-2Cor.2.13;2Cor.7.5-2Cor.7.7;Rom.15.25-Rom.15.26"),
    367: ("Воскрешение Евтиха в Троаде", ""),
    368: ("Плавание в Милит", ""),
    369: ("Прощальная беседа с пресвитерами Ефесской церкви в Милите", ""),
    370: ("Путь из Милита в Иерусалим; пророчество Агава", "Rom.15.30-Rom.15.31"),
    371: ("Павел у Иакова и пресвитеров в Иерусалиме", ""),
    372: ("Павел схвачен в храме", ""),
    373: ("Павел рассказывает народу о своем обращении", ""),
    374: ("Павел перед синедрионом", ""),
    375: ("Заговор против Павла", ""),
    376: ("Павел отправлен к правителю Феликсу в Кесарию; два года под стражей", ""),
    377: ("Суд перед Фестом: Павел требует суда кесаря", ""),
    378: ("Царь Агриппа и Вереника у Феста", ""),
    379: ("Павел перед царем Агриппой", ""),
    380: ("Начало плавания в Рим", ""),
    381: ("#Путешествие в Рим", ""),
    382: ("Буря и кораблекрушение", "2Cor.11.25"),
    383: ("Павел на острове Мелит", ""),
    384: ("Прибытие в Рим", "Rom.1.10-Rom.1.11"),
    385: ("Первые узы в Риме: два года в наемном доме",
          "Phil.1.12-Phil.1.14;Eph.6.19-Eph.6.20;Col.4.3;Col.4.18;Phlm.1.9-Phlm.1.10"),
}


JOURNEYS = {n for n, (wording, _) in EVENTS.items() if wording.startswith("#")}


def read_events(path=EVENTS_CSV):
    with lzma.open(path, "rb") as f:
        text = f.read().decode("utf-8-sig")
    reader = csv.DictReader(io.StringIO(text, newline=""))
    needed = {"title", "ID", "startDate", "duration", "verses", "participants", "partOf", "Sort Key"}
    if not needed <= set(reader.fieldnames or ()):
        raise common.GeneratorError(path, 1, "expected the columns %s" % ", ".join(sorted(needed)))
    out = []
    for row in reader:
        line = reader.line_num
        if PAUL not in row["participants"].split(","):
            continue
        if not row["ID"].isdigit():
            raise common.GeneratorError(path, line, "expected a numeric event ID, found %r" % row["ID"])
        m = re.fullmatch(r"(\d{4})(?:-(\d\d)-(\d\d))?", row["startDate"])
        if not m:
            raise common.GeneratorError(path, line, "expected a start date YYYY or YYYY-MM-DD, found %r" %
                                        row["startDate"])
        d = re.fullmatch(r"(\d+(?:\.\d+)?)([DWMY])", row["duration"])
        if not d:
            raise common.GeneratorError(path, line, "expected a duration like 1D, 3M or 2.5Y, found %r" %
                                        row["duration"])
        verses = []
        for v in filter(None, (s.strip() for s in row["verses"].split(","))):
            vm = re.fullmatch(r"([1-3]?[A-Za-z]+)\.(\d+)\.(\d+)", v)
            if not vm:
                raise common.GeneratorError(path, line, "expected a verse like Acts.9.1, found %r" % v)
            verses.append((vm.group(1), int(vm.group(2)), int(vm.group(3))))
        try:
            sort_key = float(row["Sort Key"])
        except ValueError:
            raise common.GeneratorError(path, line, "expected a numeric sort key, found %r" % row["Sort Key"])
        out.append({"line": line, "id": int(row["ID"]), "title": row["title"], "year": int(m.group(1)),
                    "month": int(m.group(2) or 1), "duration": (float(d.group(1)), d.group(2)),
                    "verses": verses, "sort": sort_key, "part_of": row["partOf"].strip()})
    out.sort(key=lambda e: (e["sort"], e["id"] not in JOURNEYS, e["id"]))
    # A journey heads its events: it goes right before the first event that names it as its whole.
    for journey in [e for e in out if e["id"] in JOURNEYS]:
        first = next((i for i, e in enumerate(out) if e["part_of"] == journey["title"]), None)
        if first is not None:
            out.remove(journey)
            first = next(i for i, e in enumerate(out) if e["part_of"] == journey["title"])
            out.insert(first, journey)
    return out


def years(event):
    """"ок. 49 г." or "ок. 57–58 гг.": from the start to the last day of the duration."""
    amount, unit = event["duration"]
    months = {"D": amount / 30.0, "W": amount * 7 / 30.0, "M": amount, "Y": amount * 12}[unit]
    end_month = event["month"] - 1 + months - (1.0 / 30)  # the last day, not the day after
    end = event["year"] + int(end_month // 12) if end_month >= 0 else event["year"]
    if end > event["year"]:
        return "ок. %d%s%d гг." % (event["year"], common.EN_DASH, end)
    return "ок. %d г." % event["year"]


def passages(verses, bible, report, what):
    """English verses -> [(book, c1, v1, c2, v2)] in Synodal numbering: verses mapped one by one, runs of
    consecutive verses joined."""
    places = []
    for book, c, v in verses:
        place = common.to_synodal(book, c, v, bible)
        if place is None:
            report.append("%s: %s.%d.%d cannot be mapped to the Synodal numbering" % (what, book, c, v))
            continue
        places.append(place)
    places = sorted(set(places))
    out = []
    for b, c, v in places:
        if out:
            pb, pc1, pv1, pc2, pv2 = out[-1]
            follows = (c, v) == (pc2, pv2 + 1) or (c == pc2 + 1 and v == 1 and pv2 == bible.verse_count(b, pc2))
            if pb == b and follows:
                out[-1] = (pb, pc1, pv1, c, v)
                continue
        out.append((b, c, v, c, v))
    return out


def epistle_verses(places):
    """"Gal.1.15-Gal.1.16;1Cor.15.8" -> every verse of the places, English numbering."""
    out = []
    for part in filter(None, places.split(";")):
        ends = part.split("-")
        first = re.fullmatch(r"([1-3]?[A-Za-z]+)\.(\d+)\.(\d+)", ends[0])
        last = re.fullmatch(r"([1-3]?[A-Za-z]+)\.(\d+)\.(\d+)", ends[-1])
        if not first or not last or len(ends) > 2 or first.group(1) != last.group(1) or \
                first.group(2) != last.group(2):
            raise ValueError("bad place %r in the table of the Epistles" % part)
        for v in range(int(first.group(3)), int(last.group(3)) + 1):
            out.append((first.group(1), int(first.group(2)), v))
    return out


def format_passages(ranges, bible):
    """Passages the reader's way, one book after another: "Деян. 9:1–19; 1 Кор. 15:32; 16:8–9"."""
    return lectionary.Resolver(bible).format(ranges)


def build(bible):
    events = read_events()
    report = []
    doc = common.RtfDocument()
    common.credits_header(doc, TITLE, [
        "События жизни апостола Павла по книге Деяний, с приблизительными годами и местами посланий, "
        "в которых апостол говорит о тех же событиях.",
        "Основано на данных «Theographic Bible Metadata» (Robert Rouse и участники проекта, "
        "https://github.com/robertrouse/theographic-bible-metadata), лицензия Creative Commons "
        "Attribution-ShareAlike 4.0 International (CC BY-SA 4.0, "
        "https://creativecommons.org/licenses/by-sa/4.0/).",
        "Изменено: названия событий переведены и изложены по-русски, стихи объединены в отрывки и пересчитаны "
        "на синодальную нумерацию, места посланий добавлены составителями программы. Этот документ "
        "распространяется на тех же условиях (CC BY-SA 4.0).",
        "Годы — приблизительные научные оценки источника; в разных трудах они расходятся на год-два.",
    ])
    for event in events:
        if event["id"] not in EVENTS:
            raise common.GeneratorError(EVENTS_CSV, event["line"], "no Russian wording for event %d (%s)" % (
                event["id"], event["title"]))
        wording, epistles = EVENTS[event["id"]]
        what = "event %d (%s)" % (event["id"], event["title"])
        if wording.startswith("#"):
            doc.heading("%s (%s)" % (wording[1:], years(event)), level=2)
            continue
        acts = [v for v in event["verses"] if v[0] == "Acts"]
        try:
            others = [v for v in event["verses"] if v[0] != "Acts"] + epistle_verses(epistles)
        except ValueError as e:
            raise common.GeneratorError(__file__, 0, str(e))
        runs = [(years(event), "b"), " \u2014 " + wording + "."]
        refs = []
        for label, verses in (("Деяния:", acts), ("Послания:", others)):
            places = passages(verses, bible, report, what)
            if places:
                refs += ["   " if refs else "\n", (label, "i"), " " + format_passages(places, bible)]
        doc.paragraph(runs + refs)
    return doc.bytes(), report


def main():
    data, report = build(common.Bible())
    for message in report:
        sys.stderr.write("make_hron_pavel.py: left out: %s\n" % message)
    common.write_output(OUT, data)
    return 0


if __name__ == "__main__":
    sys.exit(common.run(main))
