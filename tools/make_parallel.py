#!/usr/bin/env python3
"""Builds the embedded index of parallel passages from the OpenBible.info
cross references, renumbered to the Synodal verse numbers of our text.

Input:  tools/crossref/cross_references.txt.xz  OpenBible.info cross references
                                                (English verse numbers)
        tools/crossref/eng.json, rso.json       Copenhagen Alliance mappings:
                                                English -> base scheme, Synodal
                                                (Orthodox edition) -> base scheme
        core/generated/catalogue_data.inc       chapter and verse counts of our
                                                text (from tools/make_bible.py)
        see tools/crossref/PROVENANCE.md for where each file comes from.
Output: resources/parallel.txt  Windows-1251, CR LF:
          line 1  the title
          then    !B-C:V"B-C:V;B-C:V;...;"   one line per verse that has
                  parallel passages, B = our book number (1..77)

Method:
  1. keep the rows with at least MIN_VOTES votes;
  2. take the from-verse and the first verse of the to-field (a range names
     its first verse);
  3. map each English reference to the base scheme through eng.json, then to
     the Synodal numbering through the inverted rso.json, both with the fixes
     below (each checked against the Synodal text);
  4. keep canonical books only, never verse 0, never a place our text lacks;
     drop a passage that names its own verse, merge duplicates;
  5. at most MAX_ENTRIES passages a line: when a verse has more, the ones
     with the most votes stay;
  6. lines and passages in canonical order (book, chapter, verse).

Run from the repository root:  python3 tools/make_parallel.py
"""
import json
import lzma
import os
import re
import sys
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CROSSREF = os.path.join(ROOT, "tools", "crossref")
CROSS_REFERENCES = os.path.join(CROSSREF, "cross_references.txt.xz")
ENG_JSON = os.path.join(CROSSREF, "eng.json")
RSO_JSON = os.path.join(CROSSREF, "rso.json")
CATALOGUE_INC = os.path.join(ROOT, "core", "generated", "catalogue_data.inc")
OUT = os.path.join(ROOT, "resources", "parallel.txt")

TITLE = "Параллельные места Библии (только для канонических книг)"
MIN_VOTES = 5
MAX_ENTRIES = 223  # the panel holds 224 items: the passages and the way back
NON_CANONICAL = {17, 18, 19, 26, 27, 31, 32, 47, 48, 49, 50}

# OSIS code of the cross references -> USFM code of the mappings -> our book.
BOOKS = [
    ("Gen", "GEN", 1), ("Exod", "EXO", 2), ("Lev", "LEV", 3), ("Num", "NUM", 4),
    ("Deut", "DEU", 5), ("Josh", "JOS", 6), ("Judg", "JDG", 7), ("Ruth", "RUT", 8),
    ("1Sam", "1SA", 9), ("2Sam", "2SA", 10), ("1Kgs", "1KI", 11), ("2Kgs", "2KI", 12),
    ("1Chr", "1CH", 13), ("2Chr", "2CH", 14), ("Ezra", "EZR", 15), ("Neh", "NEH", 16),
    ("Esth", "EST", 20), ("Job", "JOB", 21), ("Ps", "PSA", 22), ("Prov", "PRO", 23),
    ("Eccl", "ECC", 24), ("Song", "SNG", 25), ("Isa", "ISA", 28), ("Jer", "JER", 29),
    ("Lam", "LAM", 30), ("Ezek", "EZK", 33), ("Dan", "DAN", 34), ("Hos", "HOS", 35),
    ("Joel", "JOL", 36), ("Amos", "AMO", 37), ("Obad", "OBA", 38), ("Jonah", "JON", 39),
    ("Mic", "MIC", 40), ("Nah", "NAM", 41), ("Hab", "HAB", 42), ("Zeph", "ZEP", 43),
    ("Hag", "HAG", 44), ("Zech", "ZEC", 45), ("Mal", "MAL", 46),
    ("Matt", "MAT", 51), ("Mark", "MRK", 52), ("Luke", "LUK", 53), ("John", "JHN", 54),
    ("Acts", "ACT", 55), ("Jas", "JAS", 56), ("1Pet", "1PE", 57), ("2Pet", "2PE", 58),
    ("1John", "1JN", 59), ("2John", "2JN", 60), ("3John", "3JN", 61), ("Jude", "JUD", 62),
    ("Rom", "ROM", 63), ("1Cor", "1CO", 64), ("2Cor", "2CO", 65), ("Gal", "GAL", 66),
    ("Eph", "EPH", 67), ("Phil", "PHP", 68), ("Col", "COL", 69), ("1Thess", "1TH", 70),
    ("2Thess", "2TH", 71), ("1Tim", "1TI", 72), ("2Tim", "2TI", 73), ("Titus", "TIT", 74),
    ("Phlm", "PHM", 75), ("Heb", "HEB", 76), ("Rev", "REV", 77),
]
OSIS_TO_USFM = {osis: usfm for osis, usfm, _ in BOOKS}
USFM_TO_BOOK = {usfm: number for _, usfm, number in BOOKS}

# Fixes to the mappings, each checked against the Synodal text
# (tools/crossref/PROVENANCE.md gives the reason for each).
ENG_ADDED = {
    "ISA 64:1": "ISA 63:19",
    "NEH 7:68": "NEH 7:67",
    "ACT 19:41": "ACT 19:40",
    "2CO 13:13": "2CO 13:12",
    "2CO 13:14": "2CO 13:13",
}
RSO_REPLACED = {  # key: (as shipped, use instead)
    "ISA 3:20-25": ("ISA 3:16-21", "ISA 3:21-26"),
}
RSO_REMOVED = {"PSA 114:8": "PSA 116:9"}
RSO_ADDED = {
    "PSA 114:9": "PSA 116:9",
    "DAN 5:31": "DAN 6:1",
    "DAN 6:1-28": "DAN 6:2-29",
}
RSO_MAX_VERSES = {("PSA", 114): 9}


def parse_range(text):
    """'PSA 9:22-39' -> ('PSA', 9, [22..39]); None for lettered verses."""
    m = re.fullmatch(r"(\w+) (\d+):(\d+)(?:-(\d+))?", text)
    if not m:
        return None
    first = int(m.group(3))
    last = int(m.group(4)) if m.group(4) else first
    return m.group(1), int(m.group(2)), list(range(first, last + 1))


def expand(key, value):
    """Verse-by-verse pairs of a mapping entry. When the two ranges differ in
    length, the surplus of the key maps onto the last verse of the value and
    the last verse of the key takes the surplus of the value (rso: Ps 86:0-1
    -> 87:1; Ps 89:2-6 -> 90:1-6, where Synodal 89:6 is English 90:5-6)."""
    k, v = parse_range(key), parse_range(value)
    if k is None or v is None:
        return []
    (kb, kc, kvs), (vb, vc, vvs) = k, v
    pairs = []
    for i, kv in enumerate(kvs):
        pairs.append(((kb, kc, kv), (vb, vc, vvs[min(i, len(vvs) - 1)])))
    for vv in vvs[len(kvs):]:
        pairs.append(((kb, kc, kvs[-1]), (vb, vc, vv)))
    return pairs


def load_scheme(path, added=None, replaced=None, removed=None, max_verses=None):
    with open(path, encoding="utf-8") as f:
        scheme = json.load(f)
    mapped = dict(scheme["mappedVerses"])
    for key, (shipped, fixed) in (replaced or {}).items():
        assert mapped.get(key) == shipped, (path, key, mapped.get(key))
        mapped[key] = fixed
    for key, shipped in (removed or {}).items():
        assert mapped.get(key) == shipped, (path, key, mapped.get(key))
        del mapped[key]
    for key, value in (added or {}).items():
        assert key not in mapped, (path, key)
        mapped[key] = value
    counts = {book: [int(n) for n in chapters] for book, chapters in scheme["maxVerses"].items()}
    for (book, chapter), n in (max_verses or {}).items():
        counts[book][chapter - 1] = n
    pairs = [pair for key, value in mapped.items() for pair in expand(key, value)]
    return pairs, counts


class Mapper:
    """English reference -> Synodal reference (USFM book, chapter, verse)."""

    def __init__(self, fixed=True):
        eng_pairs, _ = load_scheme(ENG_JSON, added=ENG_ADDED if fixed else None)
        if fixed:
            rso_pairs, self.rso_counts = load_scheme(
                RSO_JSON, added=RSO_ADDED, replaced=RSO_REPLACED, removed=RSO_REMOVED,
                max_verses=RSO_MAX_VERSES)
        else:
            rso_pairs, self.rso_counts = load_scheme(RSO_JSON)
        self.eng = {}
        for src, dst in eng_pairs:
            self.eng.setdefault(src, dst)
        self.rso_remapped = {src for src, _ in rso_pairs}
        self.to_rso = defaultdict(set)
        for src, dst in rso_pairs:
            self.to_rso[dst].add(src)
        self.approximated = Counter()

    def rso_exists(self, ref):
        book, chapter, verse = ref
        counts = self.rso_counts.get(book)
        return counts is not None and 1 <= chapter <= len(counts) and 0 <= verse <= counts[chapter - 1]

    def map(self, ref):
        org = self.eng.get(ref, ref)
        candidates = set(self.to_rso.get(org, ()))
        if org not in self.rso_remapped and self.rso_exists(org):
            candidates.add(org)
        candidates = {c for c in candidates if c[2] != 0}
        if ref in candidates:
            return ref
        if candidates:
            return max(candidates, key=lambda c: (c[1], c[2]))
        if org not in self.rso_remapped:
            return org
        self.approximated[ref] += 1
        return ref


def parse_osis(text):
    book, chapter, verse = text.split(".")
    return OSIS_TO_USFM[book], int(chapter), int(verse)


def read_rows():
    with lzma.open(CROSS_REFERENCES, "rt", encoding="ascii") as f:
        lines = f.read().split("\n")
    assert lines[0].startswith("From Verse\tTo Verse\tVotes\t"), lines[0]
    rows = []
    for line in lines[1:]:
        if not line:
            continue
        source, target, votes = line.split("\t")
        first = target.split("-")[0]
        rows.append((parse_osis(source), parse_osis(first), int(votes)))
    return rows


def read_text_counts():
    """Chapter and verse counts of our text, from the generated catalogue."""
    with open(CATALOGUE_INC, encoding="utf-8") as f:
        inc = f.read()
    chapters = [int(m.group(1)) for m in re.finditer(r"^    \{.*, \d+, (\d+)\},$", inc, re.M)]
    assert len(chapters) == 77, len(chapters)
    body = re.search(r"kVerseCounts\[(\d+)\] = \{(.*?)\};", inc, re.S)
    flat = [int(n) for n in re.findall(r"\d+", body.group(2))]
    assert len(flat) == int(body.group(1)) == sum(chapters)
    counts, i = {}, 0
    for book, n in enumerate(chapters, 1):
        counts[book] = flat[i:i + n]
        i += n
    return counts


def main():
    text_counts = read_text_counts()
    rows = read_rows()
    mapper = Mapper()

    # The rso verse counts must be those of our text in every chapter our text
    # numbers: rso goes on with 2 Chronicles 37 (the Prayer of Manasseh, not in
    # our text) and Psalm 151 (in our text, without a chapter line).
    for _, usfm, book in BOOKS:
        extra = 1 if usfm in ("2CH", "PSA") else 0
        assert mapper.rso_counts[usfm][:len(mapper.rso_counts[usfm]) - extra] == text_counts[book], usfm

    def synodal(ref):
        usfm, chapter, verse = mapper.map(ref)
        return USFM_TO_BOOK.get(usfm, 0), chapter, verse

    def exists(place):
        book, chapter, verse = place
        return (book in text_counts and book not in NON_CANONICAL and 1 <= chapter <= len(text_counts[book])
                and 1 <= verse <= text_counts[book][chapter - 1])

    reasons = ["fewer than %d votes" % MIN_VOTES, "not a canonical verse of our text", "names its own verse",
               "duplicate after renumbering", "over %d passages a line" % MAX_ENTRIES]
    dropped = Counter({reason: 0 for reason in reasons})
    approximated_rows = 0
    votes = defaultdict(dict)  # key -> {entry: most votes}
    for source, target, n in rows:
        before = sum(mapper.approximated.values())
        key, entry = synodal(source), synodal(target)
        approximated_rows += sum(mapper.approximated.values()) > before
        if n < MIN_VOTES:
            dropped["fewer than %d votes" % MIN_VOTES] += 1
            continue
        if not exists(key) or not exists(entry):
            dropped["not a canonical verse of our text"] += 1
            continue
        if entry == key:
            dropped["names its own verse"] += 1
            continue
        if entry in votes[key]:
            dropped["duplicate after renumbering"] += 1
            votes[key][entry] = max(votes[key][entry], n)
            continue
        votes[key][entry] = n

    lines = [TITLE]
    entries_total = 0
    largest = (0, None)
    for key in sorted(votes):
        entries = votes[key]
        chosen = sorted(entries, key=lambda e: (-entries[e], e))[:MAX_ENTRIES]
        dropped["over %d passages a line" % MAX_ENTRIES] += len(entries) - len(chosen)
        chosen.sort()
        entries_total += len(chosen)
        largest = max(largest, (len(chosen), key), key=lambda t: t[0])
        lines.append('!%d-%d:%d"%s"' % (key + ("".join("%d-%d:%d;" % e for e in chosen),)))

    data = "".join(line + "\r\n" for line in lines).encode("cp1251")
    with open(OUT, "wb") as f:
        f.write(data)

    places = set(votes) | {e for entries in votes.values() for e in entries}
    print("%s: %d bytes, %d entry lines, %d entries, %d distinct places, largest line %d-%d:%d with %d" % (
        os.path.relpath(OUT, ROOT), len(data), len(lines) - 1, entries_total, len(places),
        largest[1][0], largest[1][1], largest[1][2], largest[0]))
    print("rows: %d read, %d of them renumbered by approximation (%d references)" % (
        len(rows), approximated_rows, len(mapper.approximated)))
    for reason in reasons:
        print("rows dropped, %s: %d" % (reason, dropped[reason]))


if __name__ == "__main__":
    sys.exit(main())
