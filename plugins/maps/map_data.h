#pragma once
// The vector data of one map, as tools/maps/make_maps.py writes it (resources/maps/*.map): the view shown when the
// window opens, the land, lakes and rivers, and the labels in the order they are placed.
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

namespace kelvora::maps {

enum class LabelKind { Capital, Sea, City, Region, River, Mountain, Town, Lake };

struct MapLabel {
    LabelKind kind = LabelKind::Town;
    QPointF lonLat;   // degrees
    QString text;     // as the map writes it
    QString attested; // the form found in the Synodal text when the label is another case of it; else empty
};

struct MapData {
    QString title;
    QRectF view;  // degrees: x longitude, y latitude (top() is the southern edge)
    QList<QPolygonF> land;    // closed rings, degrees; a ring inside another is water (filled even-odd)
    QList<QPolygonF> lakes;   // closed rings, degrees
    QList<QPolygonF> rivers;  // open lines, degrees
    QList<MapLabel> labels;   // in the order they are placed
};

// Reads a map file. On failure returns false and says which line is wrong in `error`.
bool parseMap(const QByteArray& bytes, MapData& map, QString* error = nullptr);

// The name of a label kind in the map file ("capital", "sea", ...).
const char* labelKindName(LabelKind kind);

}  // namespace kelvora::maps
