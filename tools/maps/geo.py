"""Shared helpers of the map generators: tables, GeoJSON, clipping and simplification.

Coordinates are (longitude, latitude) pairs in degrees. Everything here is deterministic: the same input gives the
same output byte for byte.
"""

import json
import sys


class InputError(Exception):
    """Input the generators do not understand: the message names the file, the line and what was expected."""


def fail(error):
    print(f"error: {error}", file=sys.stderr)
    sys.exit(1)


def read_table(path, columns):
    """Rows of a tab-separated table with exactly `columns` fields; '#' lines and blank lines are skipped.
    Yields (line number, fields)."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise InputError(f"{path}: cannot be read: {e.strerror}")
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != columns:
            raise InputError(f"{path}:{number}: expected {columns} tab-separated fields, found {len(fields)}")
        yield number, fields


def parse_lonlat(text, where):
    """'LON,LAT' -> (lon, lat), checked to lie on the globe."""
    parts = text.split(",")
    try:
        lon, lat = float(parts[0]), float(parts[1])
        if len(parts) != 2:
            raise ValueError
    except (ValueError, IndexError):
        raise InputError(f"{where}: expected 'LONGITUDE,LATITUDE' in degrees, found {text!r}")
    if not (-180 <= lon <= 180 and -90 <= lat <= 90):
        raise InputError(f"{where}: {text!r} is not on the globe")
    return lon, lat


def parse_box(text, where):
    """'WEST,SOUTH,EAST,NORTH' -> tuple, checked to be a real box."""
    try:
        box = tuple(float(v) for v in text.split(","))
    except ValueError:
        box = ()
    if len(box) != 4 or not (box[0] < box[2] and box[1] < box[3]):
        raise InputError(f"{where}: expected 'WEST,SOUTH,EAST,NORTH' with west < east and south < north, "
                         f"found {text!r}")
    return box


def geometries(obj, where):
    """The plain geometries (Point, LineString, Polygon, ...) inside a GeoJSON object."""
    kind = obj.get("type") if isinstance(obj, dict) else None
    if kind == "FeatureCollection":
        for feature in obj.get("features", []):
            yield from geometries(feature, where)
    elif kind == "Feature":
        if obj.get("geometry"):
            yield from geometries(obj["geometry"], where)
    elif kind == "GeometryCollection":
        for g in obj.get("geometries", []):
            yield from geometries(g, where)
    elif kind in ("Point", "MultiPoint", "LineString", "MultiLineString", "Polygon", "MultiPolygon"):
        yield obj
    else:
        raise InputError(f"{where}: not a GeoJSON object (type {kind!r})")


def load_geojson(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except OSError as e:
        raise InputError(f"{path}: cannot be read: {e.strerror}")
    except json.JSONDecodeError as e:
        raise InputError(f"{path}:{e.lineno}: not valid JSON: {e.msg}")


def lines_of(geometry):
    """The lines (lists of points) of a LineString or MultiLineString."""
    if geometry["type"] == "LineString":
        return [geometry["coordinates"]]
    if geometry["type"] == "MultiLineString":
        return list(geometry["coordinates"])
    return []


def rings_of(geometry):
    """The outer rings of a Polygon or MultiPolygon (lakes here have no islands worth drawing)."""
    if geometry["type"] == "Polygon":
        return [geometry["coordinates"][0]]
    if geometry["type"] == "MultiPolygon":
        return [polygon[0] for polygon in geometry["coordinates"]]
    return []


def clip_ring(ring, box):
    """Clips a closed ring to a box (Sutherland-Hodgman); returns the ring inside, possibly empty."""
    west, south, east, north = box
    edges = (
        (lambda p: p[0] >= west, lambda a, b: _cross_x(a, b, west)),
        (lambda p: p[0] <= east, lambda a, b: _cross_x(a, b, east)),
        (lambda p: p[1] >= south, lambda a, b: _cross_y(a, b, south)),
        (lambda p: p[1] <= north, lambda a, b: _cross_y(a, b, north)),
    )
    points = [tuple(p[:2]) for p in ring]
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()
    for inside, cross in edges:
        if not points:
            break
        out = []
        previous = points[-1]
        for current in points:
            if inside(current):
                if not inside(previous):
                    out.append(cross(previous, current))
                out.append(current)
            elif inside(previous):
                out.append(cross(previous, current))
            previous = current
        points = out
    return points if len(points) >= 3 else []


def _cross_x(a, b, x):
    t = (x - a[0]) / (b[0] - a[0])
    return (x, a[1] + t * (b[1] - a[1]))


def _cross_y(a, b, y):
    t = (y - a[1]) / (b[1] - a[1])
    return (a[0] + t * (b[0] - a[0]), y)


def clip_line(line, box):
    """Cuts a line into the pieces that run inside a box (points outside end a piece)."""
    west, south, east, north = box
    pieces, current = [], []
    for p in line:
        if west <= p[0] <= east and south <= p[1] <= north:
            current.append(tuple(p[:2]))
        else:
            if len(current) >= 2:
                pieces.append(current)
            current = []
    if len(current) >= 2:
        pieces.append(current)
    return pieces


def simplify(points, tolerance, closed=False):
    """Douglas-Peucker: drops points that lie within `tolerance` degrees of the simplified line."""
    if len(points) < 3 or tolerance <= 0:
        return list(points)
    if closed:
        # Split a ring at its point farthest from the first one, so both halves have fixed ends.
        far = max(range(len(points)), key=lambda i: _dist2(points[0], points[i]))
        first = _simplify_open(points[: far + 1], tolerance)
        second = _simplify_open(points[far:] + [points[0]], tolerance)
        return first[:-1] + second[:-1]
    return _simplify_open(points, tolerance)


def _dist2(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2


def _simplify_open(points, tolerance):
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    limit = tolerance * tolerance
    while stack:
        first, last = stack.pop()
        a, b = points[first], points[last]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length2 = dx * dx + dy * dy
        best, best_index = -1.0, -1
        for i in range(first + 1, last):
            p = points[i]
            if length2 == 0:
                d = _dist2(a, p)
            else:
                t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2))
                d = _dist2(p, (a[0] + t * dx, a[1] + t * dy))
            if d > best:
                best, best_index = d, i
        if best > limit:
            keep[best_index] = True
            stack.append((first, best_index))
            stack.append((best_index, last))
    return [p for p, k in zip(points, keep) if k]
