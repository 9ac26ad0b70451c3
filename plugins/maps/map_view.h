#pragma once
// Draws one map: sea, land, lakes and rivers, the places with their names, a legend, a scale bar and the
// credits of the data. The wheel and the keys + and − zoom, dragging with the mouse (or the arrow keys) pans.
// Names are placed greedily in the map's order (capitals first, small towns last) and never overlap one another,
// the markers or the frame's furniture: a name that finds no free place is left out at that zoom, with its marker.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include "map_data.h"

class QToolButton;

namespace kelvora::maps {

class MapView : public QWidget {
    Q_OBJECT
    // How far the map is enlarged: 1 shows the whole map area, larger values show less of it.
    Q_PROPERTY(double zoom READ zoom)
    // The point in the middle of the window (longitude, latitude).
    Q_PROPERTY(QPointF center READ center)

public:
    explicit MapView(MapData map, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    QPointF center() const;
    const MapData& map() const { return map_; }

    // Enlarges by `factor` (< 1 reduces), keeping the map point under `anchor` (widget pixels) in place.
    void zoomBy(double factor, QPointF anchor);

    // What the last paint placed: the names shown and their rectangles (widget pixels), in the same order, and
    // the rectangles of the frame's furniture (legend, scale bar, credits, buttons) they keep clear of.
    Q_INVOKABLE QStringList placedLabels() const;
    Q_INVOKABLE QVariantList placedLabelRects() const;
    Q_INVOKABLE QVariantList furnitureRects() const;
    // Where a point (longitude, latitude) lies in the widget.
    Q_INVOKABLE QPointF toWidget(QPointF lonLat) const;

    QSize sizeHint() const override;

public slots:
    void zoomIn();
    void zoomOut();
    void resetView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Placed {
        int label = -1;
        QRectF rect;       // the name
        QPointF anchor;    // the place (widget pixels)
        bool marker = false;
    };

    double fitScale() const;
    double scale() const { return fitScale() * zoom_; }
    QPointF toWorld(QPointF lonLat) const;
    QPointF worldToWidget(QPointF world) const;
    void clampCenter();
    void layoutFurniture();
    void placeLabels();
    void panBy(QPointF pixels);

    void drawGeography(QPainter& p) const;
    void drawLabels(QPainter& p) const;
    void drawMarker(QPainter& p, LabelKind kind, QPointF at) const;
    void drawLegend(QPainter& p) const;
    void drawScaleBar(QPainter& p) const;
    void drawCredits(QPainter& p) const;
    QFont creditsFont() const;
    static QString creditsText();
    static QStringList legendTexts();

    MapData map_;
    double xScale_ = 1;       // longitude degrees shrink by the cosine of the map's middle latitude
    QRectF worldView_;        // the map area in world units
    QPointF worldCenter_;     // what the window's middle shows
    double zoom_ = 1;
    QList<QPolygonF> worldLand_, worldLakes_, worldRivers_;
    QList<QPointF> worldLabels_;

    QToolButton* zoomInButton_ = nullptr;
    QToolButton* zoomOutButton_ = nullptr;
    QRectF legendRect_, scaleRect_, creditsRect_;
    QList<Placed> placed_;

    bool dragging_ = false;
    QPointF dragFrom_;
};

}  // namespace kelvora::maps
