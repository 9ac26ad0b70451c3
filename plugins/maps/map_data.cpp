/*
 * Parses the line-based map file into MapData. The first line must be the exact header; each later
 * line is a tab-separated record whose first field is its tag. Coordinates are whole numbers in
 * units of 1e-4 degrees, and point lists are delta-encoded. The first bad line stops the parse
 * with an error that names it, and a view line is required.
 */
#include "map_data.h"

#include <array>

namespace kelvora::maps {
namespace {

// Multiplies every whole number read from the file, so 315000 becomes 31.5 degrees.
constexpr double kUnit = 1e-4;  // the file's coordinates are in 1e-4 degrees

// The order must match the LabelKind enumerators, because parseKind casts the index to the enum
// and labelKindName indexes back into this array.
constexpr std::array<const char*, 8> kKindNames = {"capital", "sea",      "city", "region",
                                                   "river",   "mountain", "town", "lake"};

// The match is exact and case-sensitive. On failure `kind` is left untouched.
bool parseKind(const QByteArray& name, LabelKind& kind) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (name == kKindNames[i]) {
            kind = static_cast<LabelKind>(i);
            return true;
        }
    }
    return false;
}

bool parseInt(const QByteArray& text, long long& value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// "x y dx dy dx dy ...": the first point, then the steps to each next one.
bool parsePoints(const QByteArray& text, QPolygonF& points, int minimum) {
    const QList<QByteArray> numbers = text.split(' ');
    // A count of numbers that is odd or too small fails at once. Rings need at least 3 points and
    // river lines need 2. Doubled spaces yield empty fields, and those then fail parseInt.
    if (numbers.size() % 2 != 0 || numbers.size() < 2 * minimum) return false;
    long long x = 0, y = 0;
    points.reserve(numbers.size() / 2);
    for (qsizetype i = 0; i < numbers.size(); i += 2) {
        long long dx = 0, dy = 0;
        if (!parseInt(numbers[i], dx) || !parseInt(numbers[i + 1], dy)) return false;
        // The running sums turn steps into points: "100 200 5 -3" gives (100, 200) and then (105,
        // 197), each scaled by kUnit.
        x += dx;
        y += dy;
        points.append(QPointF(x * kUnit, y * kUnit));
    }
    return true;
}

}  // namespace

// There is no range check, so `kind` must be one of the eight enumerators.
const char* labelKindName(LabelKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

bool parseMap(const QByteArray& bytes, MapData& map, QString* error) {
    // Reset first, so after a failure `map` holds only what the lines before the bad one supplied.
    map = MapData{};
    // A final newline leaves an empty last element, which the loop accepts.
    const QList<QByteArray> lines = bytes.split('\n');
    auto fail = [&](qsizetype index, const char* expected) {
        if (error) *error = QStringLiteral("line %1: expected %2").arg(index + 1).arg(QLatin1String(expected));
        return false;
    };
    // The header is the word and the version separated by a tab, and it must match exactly.
    if (lines.isEmpty() || lines[0] != "kelvora-map\t1") return fail(0, "the header \"kelvora-map 1\"");
    bool haveView = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) {
            if (i + 1 == lines.size()) break;
            return fail(i, "no blank lines");
        }
        const QList<QByteArray> fields = line.split('\t');
        // Splitting a non-empty line yields at least one field, so fields[0] always exists.
        const QByteArray& tag = fields[0];
        // A record with the wrong field count falls through to the final error. A repeated title
        // or view line overwrites the earlier one.
        if (tag == "title" && fields.size() == 2) {
            map.title = QString::fromUtf8(fields[1]);
        } else if (tag == "view" && fields.size() == 5) {
            long long v[4];
            for (int k = 0; k < 4; ++k)
                if (!parseInt(fields[k + 1], v[k])) return fail(i, "four whole numbers after \"view\"");
            // The four numbers are read as west, south, east, north.
            if (v[0] >= v[2] || v[1] >= v[3]) return fail(i, "a view with west < east and south < north");
            map.view = QRectF(QPointF(v[0] * kUnit, v[1] * kUnit), QPointF(v[2] * kUnit, v[3] * kUnit));
            haveView = true;
        } else if ((tag == "land" || tag == "lake" || tag == "river") && fields.size() == 2) {
            QPolygonF points;
            const bool ring = tag != "river";
            if (!parsePoints(fields[1], points, ring ? 3 : 2)) return fail(i, "pairs of whole numbers");
            (tag == "land" ? map.land : tag == "lake" ? map.lakes : map.rivers).append(points);
        } else if (tag == "label" && fields.size() == 6) {
            MapLabel label;
            long long x = 0, y = 0;
            if (!parseKind(fields[1], label.kind)) return fail(i, "a label kind");
            if (!parseInt(fields[2], x) || !parseInt(fields[3], y)) return fail(i, "the label's coordinates");
            label.lonLat = QPointF(x * kUnit, y * kUnit);
            label.text = QString::fromUtf8(fields[4]);
            label.attested = QString::fromUtf8(fields[5]);
            // The text must not be blank once trimmed. The attested form may be empty.
            if (label.text.trimmed().isEmpty()) return fail(i, "a label text");
            map.labels.append(label);
        } else {
            return fail(i, "title, view, land, lake, river or label with their fields");
        }
    }
    // Said of the file's last line: the view was not there by its end.
    if (!haveView) return fail(lines.size() - (lines.size() > 1 && lines.last().isEmpty() ? 2 : 1), "a view line");
    return true;
}

}  // namespace kelvora::maps
