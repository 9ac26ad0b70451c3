#!/usr/bin/env python3
"""Builds the vector data of the three maps of Palestina.DLL: resources/maps/one.map, two.map, three.map.

    python3 tools/maps/make_maps.py [--check]

Inputs (all under tools/maps/): maps.tsv (the maps and their views), places.tsv (the labels), water.tsv (lakes
and rivers), natural-earth/land-near-east.geojson.xz (coastlines), openbible/places.jsonl (where each place lies),
openbible/water/* (lake and river shapes). Every label is checked against the program's own text
resources/bible.txt: the map writes only names spelled as the Synodal text spells them.

Output, one UTF-8 text file per map, LF line ends, fields separated by tabs:
    kelvora-map  1
    title        <window title>
    view         <west> <south> <east> <north>               the area shown when the window opens
    land         <x> <y> <dx> <dy> <dx> <dy> ...               a ring of land, first point then steps; a ring
                                                                 inside another one is a lake or inland sea in it
                                                                 (the rings are filled even-odd)
    lake         (the same)                                      a lake, drawn over the land
    river        (the same, an open line)
    label        <kind> <x> <y> <text> <attested form or empty>
Coordinates are integers in 1e-4 degrees (x longitude, y latitude). Labels come in the order they are placed:
capitals, seas, cities, regions, rivers, mountains, towns,
lakes (a lake's name gives way to the towns on its shore), and within a kind in the order of places.tsv.

--check compares the files with what would be written and fails when they differ.
"""

import json
import lzma
import os
import re
import sys

import geo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BIBLE = os.path.join(ROOT, "resources", "bible.txt")
OUT_DIR = os.path.join(ROOT, "resources", "maps")

KIND_ORDER = ("capital", "sea", "city", "region", "river", "mountain", "town", "lake")
POINT_KINDS = ("capital", "city", "town", "mountain")
MAP_NAMES = ("one", "two", "three")
# The land is cut this far (a share of the view's size) beyond each edge of a map's view.
LAND_MARGIN = 0.75
UNIT = 10000  # coordinates are written in 1e-4 degrees


def read_bible():
    try:
        with open(BIBLE, "rb") as f:
            text = f.read().decode("cp1251")
    except OSError as e:
        raise geo.InputError(f"{BIBLE}: cannot be read: {e.strerror}")
    except UnicodeDecodeError as e:
        raise geo.InputError(f"{BIBLE}: byte {e.start} is not Windows-1251")
    return re.sub(r"\s+", " ", text)


def occurs(phrase, text):
    """Whether the phrase occurs in the text as whole words."""
    start = text.find(phrase)
    while start >= 0:
        end = start + len(phrase)
        if (start == 0 or not text[start - 1].isalnum()) and (end == len(text) or not text[end].isalnum()):
            return True
        start = text.find(phrase, start + 1)
    return False


def same_name(label, attested):
    """Whether the label is another case of the attested form: the same words, each differing at most in its
    last three letters (letter case aside)."""
    words, forms = label.lower().split(), attested.lower().split()
    if len(words) != len(forms):
        return False
    for word, form in zip(words, forms):
        common = 0
        while common < min(len(word), len(form)) and word[common] == form[common]:
            common += 1
        if common < max(len(word) - 3, (len(word) + 1) // 2):
            return False
    return True


def read_maps():
    maps = {}
    path = os.path.join(HERE, "maps.tsv")
    for number, (name, view, detail, title) in geo.read_table(path, 4):
        where = f"{path}:{number}"
        if name not in MAP_NAMES or name in maps:
            raise geo.InputError(f"{where}: expected one of {', '.join(MAP_NAMES)} once each, found {name!r}")
        try:
            tolerance = float(detail)
        except ValueError:
            raise geo.InputError(f"{where}: expected the detail in degrees, found {detail!r}")
        maps[name] = {"view": geo.parse_box(view, where), "tolerance": tolerance, "title": title,
                      "labels": [], "lakes": [], "rivers": []}
    missing = [m for m in MAP_NAMES if m not in maps]
    if missing:
        raise geo.InputError(f"{path}: no row for map {', '.join(missing)}")
    return maps


def map_list(text, where):
    names = text.split(",")
    if not names or any(n not in MAP_NAMES for n in names):
        raise geo.InputError(f"{where}: expected map names ({', '.join(MAP_NAMES)}) separated by commas, "
                             f"found {text!r}")
    return names


def read_locations():
    """url_slug -> (lon, lat) of the location the place is most confidently identified with."""
    path = os.path.join(HERE, "openbible", "places.jsonl")
    best = {}
    try:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                try:
                    r = json.loads(line)
                    slug, score = r["slug"], int(r["score"])
                    lonlat = geo.parse_lonlat(r["lonlat"], f"{path}:{number}")
                except (json.JSONDecodeError, KeyError, TypeError, ValueError):
                    raise geo.InputError(f"{path}:{number}: expected a JSON object with slug, score and lonlat")
                # Rows are sorted by score, best first: the first one of a place wins.
                if slug not in best or score > best[slug][0]:
                    best[slug] = (score, lonlat)
    except OSError as e:
        raise geo.InputError(f"{path}: cannot be read: {e.strerror}")
    return {slug: lonlat for slug, (_, lonlat) in best.items()}


def read_labels(maps, bible):
    path = os.path.join(HERE, "places.tsv")
    locations = read_locations()
    for number, (names, kind, where_text, label, attested) in geo.read_table(path, 5):
        where = f"{path}:{number}"
        if kind not in KIND_ORDER:
            raise geo.InputError(f"{where}: expected a kind ({', '.join(KIND_ORDER)}), found {kind!r}")
        if where_text[:1].isdigit() or where_text.startswith("-"):
            lonlat = geo.parse_lonlat(where_text, where)
        elif where_text in locations:
            lonlat = locations[where_text]
        else:
            raise geo.InputError(f"{where}: no place {where_text!r} in openbible/places.jsonl "
                                 f"(run extract.py after adding a place)")
        if kind in POINT_KINDS and where_text[:1].isdigit():
            raise geo.InputError(f"{where}: a {kind} must be an OpenBible.info place, not coordinates")
        if not label.strip() or label != label.strip():
            raise geo.InputError(f"{where}: expected a label without blanks around it, found {label!r}")
        if attested == "-":
            if not occurs(label, bible):
                raise geo.InputError(f"{where}: {label!r} does not occur in {BIBLE}; give the form that does")
            attested = ""
        else:
            if not occurs(attested, bible):
                raise geo.InputError(f"{where}: {attested!r} does not occur in {BIBLE}")
            if not same_name(label, attested):
                raise geo.InputError(f"{where}: {label!r} is not another case of {attested!r}")
        for name in map_list(names, where):
            view = maps[name]["view"]
            if not (view[0] <= lonlat[0] <= view[2] and view[1] <= lonlat[1] <= view[3]):
                raise geo.InputError(f"{where}: {label} ({lonlat[0]:.3f},{lonlat[1]:.3f}) lies outside the view "
                                     f"of map {name}")
            maps[name]["labels"].append((KIND_ORDER.index(kind), number, kind, lonlat, label, attested))


def open_water(name, where):
    path = os.path.join(HERE, "openbible", "water", name)
    if os.path.isfile(path):
        return geo.load_geojson(path)
    if os.path.isfile(path + ".xz"):
        try:
            with lzma.open(path + ".xz", "rt", encoding="utf-8") as f:
                return json.load(f)
        except (OSError, lzma.LZMAError, json.JSONDecodeError) as e:
            raise geo.InputError(f"{path}.xz: not a readable compressed GeoJSON file ({e})")
    raise geo.InputError(f"{where}: no file {path} (nor {name}.xz); run extract.py")


def read_water(maps):
    path = os.path.join(HERE, "water.tsv")
    for number, (names, kind, name, _) in geo.read_table(path, 4):
        where = f"{path}:{number}"
        if kind not in ("lake", "river"):
            raise geo.InputError(f"{where}: expected lake or river, found {kind!r}")
        shapes = list(geo.geometries(open_water(name, where), name))
        # A shape file may hold the same outline at several levels of detail: take the most detailed one.
        pieces = [geo.rings_of(g) if kind == "lake" else geo.lines_of(g) for g in shapes]
        pieces = [p for p in pieces if p]
        if not pieces:
            raise geo.InputError(f"{where}: {name} holds no {'polygon' if kind == 'lake' else 'line'}")
        detailed = max(pieces, key=lambda p: sum(len(x) for x in p))
        for m in map_list(names, where):
            maps[m]["lakes" if kind == "lake" else "rivers"].extend(detailed)


def read_land():
    path = os.path.join(HERE, "natural-earth", "land-near-east.geojson.xz")
    try:
        with lzma.open(path, "rt", encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, lzma.LZMAError, json.JSONDecodeError) as e:
        raise geo.InputError(f"{path}: not a readable compressed GeoJSON file ({e})")
    rings = []
    for g in geo.geometries(data, path):
        for polygon in ([g["coordinates"]] if g["type"] == "Polygon" else g["coordinates"]):
            rings.extend(polygon)  # the outline and its holes (the Caspian Sea is one)
    return rings


def encode(points):
    """'x y dx dy ...' in 1e-4 degrees; repeated points are dropped."""
    out, previous = [], None
    for lon, lat in points:
        p = (round(lon * UNIT), round(lat * UNIT))
        if p == previous:
            continue
        if previous is None:
            out.append(f"{p[0]} {p[1]}")
        else:
            out.append(f"{p[0] - previous[0]} {p[1] - previous[1]}")
        previous = p
    return " ".join(out), len(out)


def render(name, m, land):
    west, south, east, north = m["view"]
    dx, dy = (east - west) * LAND_MARGIN, (north - south) * LAND_MARGIN
    cut = (west - dx, south - dy, east + dx, north + dy)
    tolerance = m["tolerance"]
    lines = ["kelvora-map\t1", f"title\t{m['title']}",
             "view\t" + "\t".join(str(round(v * UNIT)) for v in m["view"])]
    for ring in land:
        clipped = geo.clip_ring(ring, cut)
        if not clipped:
            continue
        simple = geo.simplify(clipped, tolerance, closed=True)
        xs = [p[0] for p in simple]
        ys = [p[1] for p in simple]
        # Islets smaller than the detail kept are left out.
        if len(simple) < 3 or (max(xs) - min(xs) < 2 * tolerance and max(ys) - min(ys) < 2 * tolerance):
            continue
        text, count = encode(simple)
        if count >= 3:
            lines.append(f"land\t{text}")
    for ring in m["lakes"]:
        for piece in ([geo.clip_ring(ring, cut)] if ring else []):
            if piece:
                text, count = encode(geo.simplify(piece, tolerance / 2, closed=True))
                if count >= 3:
                    lines.append(f"lake\t{text}")
    for line in m["rivers"]:
        for piece in geo.clip_line(line, cut):
            text, count = encode(geo.simplify(piece, tolerance / 2))
            if count >= 2:
                lines.append(f"river\t{text}")
    for _, _, kind, (lon, lat), label, attested in sorted(m["labels"]):
        lines.append(f"label\t{kind}\t{round(lon * UNIT)}\t{round(lat * UNIT)}\t{label}\t{attested}")
    return "\n".join(lines) + "\n"


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        geo.fail("usage: make_maps.py [--check]")
    try:
        maps = read_maps()
        read_labels(maps, read_bible())
        read_water(maps)
        land = read_land()
    except geo.InputError as e:
        geo.fail(e)
    os.makedirs(OUT_DIR, exist_ok=True)
    stale = []
    for name in MAP_NAMES:
        text = render(name, maps[name], land)
        target = os.path.join(OUT_DIR, f"{name}.map")
        if check:
            try:
                with open(target, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        stale.append(target)
            except OSError:
                stale.append(target)
            continue
        with open(target, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        print(f"{target}: {len(text.encode('utf-8'))} bytes, {len(maps[name]['labels'])} labels")
    if stale:
        geo.fail(f"out of date (run tools/maps/make_maps.py): {', '.join(stale)}")


if __name__ == "__main__":
    main()
