#!/usr/bin/env python3
"""Takes from the original map datasets what the maps use and stores it under tools/maps/.

    python3 tools/maps/extract.py DATA_DIR

DATA_DIR holds the datasets as published (see tools/maps/*/PROVENANCE.md):
    DATA_DIR/natural-earth/land-10m.json       world-atlas 2.0.2, Natural Earth land at 1:10 million (TopoJSON)
    DATA_DIR/openbible-geocoding/data/modern.jsonl and .../geometry/*.geojson   OpenBible.info geocoding data

Writes:
    natural-earth/land-near-east.geojson.xz   the land polygons clipped to the Near East, coordinates rounded to
                                              1e-5 degrees (about a metre)
    openbible/places.jsonl                    for every place of places.tsv: each modern location it is identified
                                              with, with its confidence score and coordinates
    openbible/water/*                         the lake and river shapes of water.tsv, unmodified (the large ones
                                              compressed with xz)

Run it only to change what is taken; make_maps.py reads the stored copies.
"""

import json
import lzma
import os
import shutil
import sys

import geo

HERE = os.path.dirname(os.path.abspath(__file__))
# Wider than every map's view, so that panning to a map's edge never shows where the land was cut.
NEAR_EAST = (14.0, 8.0, 68.0, 48.0)
# Shapes larger than this are stored compressed with xz (the file name gains ".xz").
LARGE = 16 * 1024


def topojson_land(path):
    """The polygons (lists of rings) of the TopoJSON object "land"."""
    data = geo.load_geojson(path)
    try:
        scale, translate = data["transform"]["scale"], data["transform"]["translate"]
        land = data["objects"]["land"]
        arcs = []
        for arc in data["arcs"]:
            x = y = 0
            points = []
            for dx, dy in arc:
                x += dx
                y += dy
                points.append((x * scale[0] + translate[0], y * scale[1] + translate[1]))
            arcs.append(points)
    except (KeyError, TypeError, ValueError) as e:
        raise geo.InputError(f"{path}: not a quantized TopoJSON with an object 'land' ({e})")

    def ring(indices):
        points = []
        for index in indices:
            arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
            points.extend(arc if not points else arc[1:])
        return points

    geometries = land["geometries"] if land.get("type") == "GeometryCollection" else [land]
    for g in geometries:
        if g.get("type") == "Polygon":
            yield [ring(r) for r in g["arcs"]]
        elif g.get("type") == "MultiPolygon":
            for polygon in g["arcs"]:
                yield [ring(r) for r in polygon]
        else:
            raise geo.InputError(f"{path}: land geometry of type {g.get('type')!r}, expected polygons")


def extract_land(data_dir):
    source = os.path.join(data_dir, "natural-earth", "land-10m.json")
    polygons = []
    for polygon in topojson_land(source):
        outer = geo.clip_ring(polygon[0], NEAR_EAST)
        if not outer:
            continue
        rings = [outer] + [r for r in (geo.clip_ring(h, NEAR_EAST) for h in polygon[1:]) if r]
        polygons.append([[[round(x, 5), round(y, 5)] for x, y in r + [r[0]]] for r in rings])
    out = {"type": "MultiPolygon", "coordinates": polygons}
    text = json.dumps(out, separators=(",", ":"), sort_keys=True) + "\n"
    os.makedirs(os.path.join(HERE, "natural-earth"), exist_ok=True)
    target = os.path.join(HERE, "natural-earth", "land-near-east.geojson.xz")
    with lzma.open(target, "wt", encoding="utf-8", preset=9 | lzma.PRESET_EXTREME) as f:
        f.write(text)
    print(f"{target}: {len(polygons)} polygons")


def used_slugs():
    slugs = set()
    for _, fields in geo.read_table(os.path.join(HERE, "places.tsv"), 5):
        where = fields[2]
        if not where[:1].isdigit() and not where.startswith("-"):
            slugs.add(where)
    return slugs


def extract_places(data_dir):
    source = os.path.join(data_dir, "openbible-geocoding", "data", "modern.jsonl")
    wanted = used_slugs()
    rows = []
    try:
        with open(source, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                try:
                    record = json.loads(line)
                except json.JSONDecodeError as e:
                    raise geo.InputError(f"{source}:{number}: not valid JSON: {e.msg}")
                if "lonlat" not in record:
                    continue
                for association in record.get("ancient_associations", {}).values():
                    slug = association.get("url_slug")
                    if slug in wanted:
                        rows.append({"slug": slug, "name": association.get("name"),
                                     "score": association.get("score", 0), "modern": record.get("friendly_id"),
                                     "modern_id": record.get("id"), "lonlat": record["lonlat"]})
    except OSError as e:
        raise geo.InputError(f"{source}: cannot be read: {e.strerror}")
    rows.sort(key=lambda r: (r["slug"], -r["score"], r["modern_id"]))
    missing = sorted(wanted - {r["slug"] for r in rows})
    if missing:
        raise geo.InputError(f"{source}: no located place for {', '.join(missing)} (named in places.tsv)")
    os.makedirs(os.path.join(HERE, "openbible"), exist_ok=True)
    target = os.path.join(HERE, "openbible", "places.jsonl")
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        for r in rows:
            f.write(json.dumps(r, ensure_ascii=False, sort_keys=True) + "\n")
    print(f"{target}: {len(rows)} locations of {len(wanted)} places")


def extract_water(data_dir):
    target_dir = os.path.join(HERE, "openbible", "water")
    os.makedirs(target_dir, exist_ok=True)
    for number, fields in geo.read_table(os.path.join(HERE, "water.tsv"), 4):
        name = fields[2]
        source = os.path.join(data_dir, "openbible-geocoding", "geometry", name)
        if not os.path.isfile(source):
            raise geo.InputError(f"water.tsv:{number}: no file {source}")
        target = os.path.join(target_dir, name)
        if os.path.getsize(source) > LARGE:
            with open(source, "rb") as f, lzma.open(target + ".xz", "wb", preset=9 | lzma.PRESET_EXTREME) as out:
                out.write(f.read())
        else:
            shutil.copyfile(source, target)


def main():
    if len(sys.argv) != 2:
        geo.fail("usage: extract.py DATA_DIR (the folder holding natural-earth/ and openbible-geocoding/)")
    try:
        extract_land(sys.argv[1])
        extract_places(sys.argv[1])
        extract_water(sys.argv[1])
    except geo.InputError as e:
        geo.fail(e)


if __name__ == "__main__":
    main()
