/*
 * Shows one MapData as a pannable, zoomable widget. The constructor projects every coordinate once
 * into world units: x is longitude times the cosine of the view's middle latitude, and y is
 * negated latitude. All later drawing goes through worldCenter_ and scale(). Each paint first lays
 * out the fixed furniture (credits strip, legend, scale bar), then places labels greedily in file
 * order around it, then draws geography, markers and names, and the furniture last. Mouse drag,
 * wheel, keys and the two buttons change only the centre and the zoom, and then request a repaint.
 */
#include "map_view.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace kelvora::maps {
namespace {

// zoomBy clamps zoom_ between 1 (the whole view fits) and this value.
constexpr double kMaxZoom = 12.0;
// One wheel notch or key press multiplies or divides the zoom by this.
constexpr double kZoomStep = 1.25;
// A world unit is one degree of latitude, and x is scaled to match, so this converts world units
// to kilometres in both directions.
constexpr double kKmPerDegree = 111.32;  // one degree of latitude
constexpr double kMargin = 6;            // between the frame's furniture and the window's edge

const QColor kSea(0xbb, 0xd6, 0xe9);
const QColor kLand(0xf5, 0xef, 0xdc);
const QColor kCoast(0x5a, 0x8c, 0xb4);
const QColor kRiver(0x3f, 0x7c, 0xbf);
const QColor kWaterText(0x1f, 0x5c, 0x92);
const QColor kRegionText(0x86, 0x3d, 0x6e);
const QColor kPlaceText(0x2a, 0x21, 0x18);
const QColor kTownText(0x45, 0x3a, 0x30);
const QColor kMountain(0x7a, 0x52, 0x30);
const QColor kCapital(0x9b, 0x1c, 0x1c);
const QColor kHalo(0xfb, 0xf8, 0xee, 0xdc);
const QColor kPanel(0xff, 0xfd, 0xf6, 0xe8);
const QColor kPanelBorder(0x8c, 0x7b, 0x63);

// `lines` holds one entry per drawn line of the name.
struct LabelStyle {
    QFont font;
    QColor color;
    QStringList lines;
};

// How a name of this kind is written: the font, the colour and the lines (regions and seas in spaced capitals,
// one word a line when they have several).
LabelStyle styleFor(const QFont& base, LabelKind kind, const QString& text) {
    // The defaults are the place colour and the whole name on a single line. A base font given in
    // pixels reports no point size, so 9 pt is used instead.
    LabelStyle s{base, kPlaceText, {text}};
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 9.0;
    switch (kind) {
    case LabelKind::Capital:
        s.font.setPointSizeF(size + 2);
        s.font.setBold(true);
        break;
    case LabelKind::City:
        s.font.setPointSizeF(size + 0.5);
        s.font.setWeight(QFont::DemiBold);
        break;
    case LabelKind::Town:
        s.font.setPointSizeF(size - 0.5);
        s.color = kTownText;
        break;
    case LabelKind::Mountain:
        s.font.setPointSizeF(size - 0.5);
        s.font.setItalic(true);
        s.color = kMountain;
        break;
    case LabelKind::River:
        s.font.setPointSizeF(size - 0.5);
        s.font.setItalic(true);
        s.color = kWaterText;
        break;
    case LabelKind::Lake:
        s.font.setPointSizeF(size);
        s.font.setItalic(true);
        s.color = kWaterText;
        // Each space-separated word becomes its own line.
        s.lines = text.split(QLatin1Char(' '));
        break;
    case LabelKind::Sea:
        s.font.setPointSizeF(size + 1.5);
        s.font.setItalic(true);
        s.font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        s.color = kWaterText;
        s.lines = text.split(QLatin1Char(' '));
        break;
    case LabelKind::Region:
        s.font.setPointSizeF(size + 1);
        s.font.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
        s.color = kRegionText;
        // Region names are upper-cased before they are split into words.
        s.lines = text.toUpper().split(QLatin1Char(' '));
        break;
    }
    return s;
}

// The width of the widest line plus 2 px (drawName insets 1 px on each side), times the line
// height for the number of lines, rounded up. placeLabels uses this to size candidate rectangles.
QSizeF textSize(const LabelStyle& s) {
    const QFontMetricsF fm(s.font);
    double width = 0;
    for (const QString& line : s.lines) width = std::max(width, fm.horizontalAdvance(line));
    return {std::ceil(width) + 2, std::ceil(fm.height() * s.lines.size())};
}

// Zero means the kind is drawn without a marker. hasMarker and the centred placement in
// placeLabels depend on this.
double markerRadius(LabelKind kind) {
    switch (kind) {
    case LabelKind::Capital: return 5;
    case LabelKind::City: return 3.5;
    case LabelKind::Town: return 2.6;
    case LabelKind::Mountain: return 4.5;
    default: return 0;
    }
}

// A pen whose width is in pixels whatever the painter's scale. At one pixel it takes the painter's fast path for
// antialiased lines: a wider coastline costs several times as much to draw.
QPen cosmetic(const QColor& color, double width) {
    // Cosmetic pens keep their pixel width under the world transform set in drawGeography.
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

bool hasMarker(LabelKind kind) { return markerRadius(kind) > 0; }

bool collides(const QRectF& r, const QList<QRectF>& taken) {
    return std::any_of(taken.begin(), taken.end(), [&](const QRectF& t) { return t.intersects(r); });
}

// A length for the scale bar: 1, 2 or 5 times a power of ten, at most `limit` kilometres.
double niceLength(double limit) {
    // For example, a limit of 73 km gives a power of 10. The loop tries 50, which fits, so 50 is
    // returned.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    return power;
}

}  // namespace

MapView::MapView(MapData map, QWidget* parent) : QWidget(parent), map_(std::move(map)) {
    setObjectName(QStringLiteral("MapView"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(360, 300);

    // An equirectangular projection true to scale along the map's middle latitude.
    xScale_ = std::cos(qDegreesToRadians(map_.view.center().y()));
    // Negating y swaps the north and south edges, so the rectangle is normalized to a positive
    // height.
    worldView_ = QRectF(toWorld(map_.view.topLeft()), toWorld(map_.view.bottomRight())).normalized();
    worldCenter_ = worldView_.center();
    // Projected once here, so paintEvent never converts lon/lat.
    auto project = [this](const QList<QPolygonF>& from, QList<QPolygonF>& to) {
        to.reserve(from.size());
        for (const QPolygonF& polygon : from) {
            QPolygonF world;
            world.reserve(polygon.size());
            for (const QPointF& p : polygon) world.append(toWorld(p));
            to.append(world);
        }
    };
    project(map_.land, worldLand_);
    project(map_.lakes, worldLakes_);
    project(map_.rivers, worldRivers_);
    // worldLabels_ runs parallel to map_.labels by index, and placeLabels reads it by the same
    // index.
    for (const MapLabel& label : map_.labels) worldLabels_.append(toWorld(label.lonLat));

    auto makeButton = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        // With NoFocus the buttons never take keyboard focus away from the map's key handling.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setFixedSize(28, 28);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() + 4);
        f.setBold(true);
        b->setFont(f);
        b->setCursor(Qt::ArrowCursor);
        return b;
    };
    zoomInButton_ = makeButton("ZoomIn", QStringLiteral("+"), QStringLiteral("Крупнее (+)"));
    zoomOutButton_ = makeButton("ZoomOut", QStringLiteral("\u2212"), QStringLiteral("Мельче (\u2212)"));
    connect(zoomInButton_, &QToolButton::clicked, this, &MapView::zoomIn);
    connect(zoomOutButton_, &QToolButton::clicked, this, &MapView::zoomOut);
}

// The height is fixed at 860, and the width follows the view's aspect clamped to 560..1180. An
// aspect of 0.8 gives 688.
QSize MapView::sizeHint() const {
    const double aspect = worldView_.width() / worldView_.height();
    const int height = 860;
    return {std::clamp(int(height * aspect), 560, 1180), height};
}

// Latitude is negated because widget y grows downward while latitude grows north.
QPointF MapView::toWorld(QPointF lonLat) const { return {lonLat.x() * xScale_, -lonLat.y()}; }

// The inverse of toWorld applied to the current centre.
QPointF MapView::center() const { return {worldCenter_.x() / xScale_, -worldCenter_.y()}; }

// The smaller of the two ratios keeps both axes of the view inside the widget.
double MapView::fitScale() const {
    return std::min(width() / worldView_.width(), height() / worldView_.height());
}

QPointF MapView::worldToWidget(QPointF world) const {
    // worldCenter_ lands on the widget's middle, and scale() gives pixels per world unit.
    return (world - worldCenter_) * scale() + QPointF(width() / 2.0, height() / 2.0);
}

QPointF MapView::toWidget(QPointF lonLat) const { return worldToWidget(toWorld(lonLat)); }

// Keeps the centre within the initial view, so panning cannot move the map entirely out of sight.
void MapView::clampCenter() {
    worldCenter_.setX(std::clamp(worldCenter_.x(), worldView_.left(), worldView_.right()));
    worldCenter_.setY(std::clamp(worldCenter_.y(), worldView_.top(), worldView_.bottom()));
}

// Keeps the point under `anchor` fixed. `world` is found with the scale in force before zoom_
// changes, and the new centre with the scale after. When the clamp leaves the zoom unchanged,
// nothing moves and no repaint is requested.
void MapView::zoomBy(double factor, QPointF anchor) {
    const double newZoom = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    if (newZoom == zoom_) return;
    const QPointF middle(width() / 2.0, height() / 2.0);
    const QPointF world = worldCenter_ + (anchor - middle) / scale();
    zoom_ = newZoom;
    worldCenter_ = world - (anchor - middle) / scale();
    clampCenter();
    update();
}

void MapView::zoomIn() { zoomBy(kZoomStep, QPointF(width() / 2.0, height() / 2.0)); }

void MapView::zoomOut() { zoomBy(1 / kZoomStep, QPointF(width() / 2.0, height() / 2.0)); }

// Returns to zoom 1 and the initial centre. No clamp is needed because that centre is inside the
// view.
void MapView::resetView() {
    zoom_ = 1;
    worldCenter_ = worldView_.center();
    update();
}

void MapView::panBy(QPointF pixels) {
    // Moving the centre against the drag makes the map follow the pointer.
    worldCenter_ -= pixels / scale();
    clampCenter();
    update();
}

// Puts the zoom-in button kMargin from the top-right corner and the zoom-out button 2 px below it.
void MapView::resizeEvent(QResizeEvent*) {
    zoomInButton_->move(width() - zoomInButton_->width() - int(kMargin), int(kMargin));
    zoomOutButton_->move(zoomInButton_->x(), zoomInButton_->y() + zoomInButton_->height() + 2);
}

void MapView::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units, and finer wheels give fractional steps. Two notches zoom by 1.25² =
    // 1.5625 about the pointer.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) zoomBy(std::pow(kZoomStep, steps), event->position());
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go on to QWidget, and no drag starts.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    panBy(event->position() - dragFrom_);
    // dragFrom_ is updated after every move, so each pan covers only the last movement.
    dragFrom_ = event->position();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void MapView::keyPressEvent(QKeyEvent* event) {
    // Each arrow press pans 20% of the shorter side. Left moves the content right, revealing more
    // to the west.
    const double step = std::min(width(), height()) * 0.2;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomIn(); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: zoomOut(); break;
    case Qt::Key_Left: panBy({step, 0}); break;
    case Qt::Key_Right: panBy({-step, 0}); break;
    case Qt::Key_Up: panBy({0, step}); break;
    case Qt::Key_Down: panBy({0, -step}); break;
    case Qt::Key_Home:
    case Qt::Key_0: resetView(); break;
    // Unhandled keys go to QWidget, and the return skips the accept below.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// ---- Layout ----------------------------------------------------------------------------------------------------

void MapView::layoutFurniture() {
    // The credits run along the bottom edge (on two lines in a narrow window); the legend and the scale bar stand
    // in the north-west corner, which is open sea on the maps of Palestine.
    const QFont small = creditsFont();
    // The 12 px matches the 6 px insets on each side that drawCredits uses.
    const double creditsWidth = width() - 12;
    // The 1000 px height only bounds the word-wrapped measurement.
    const QRectF credits = QFontMetricsF(small).boundingRect(QRectF(0, 0, creditsWidth, 1000), Qt::TextWordWrap,
                                                            creditsText());
    const double creditsHeight = std::ceil(credits.height() + 6);
    creditsRect_ = QRectF(0, height() - creditsHeight, width(), creditsHeight);

    const QFontMetricsF lm(font());
    // drawLegend computes the same row height, and the two must agree for the panel to fit its
    // rows.
    const double row = std::ceil(lm.height() + 3);
    double legendWidth = 0;
    for (const QString& text : legendTexts()) legendWidth = std::max(legendWidth, lm.horizontalAdvance(text));
    // One row per legend text plus 10 px padding. The extra 44 px covers the symbol column (texts
    // start 36 px in) and the right padding.
    legendRect_ = QRectF(kMargin, kMargin, legendWidth + 44, row * legendTexts().size() + 10);
    // The scale bar panel sits just below the legend and has the same width.
    scaleRect_ = QRectF(kMargin, legendRect_.bottom() + kMargin, legendRect_.width(), lm.height() + 22);
}

void MapView::placeLabels() {
    placed_.clear();
    // The furniture goes in first, so no label covers it. furnitureRects lists the same four
    // rectangles.
    QList<QRectF> taken = {legendRect_, scaleRect_, creditsRect_,
                           QRectF(zoomInButton_->geometry()).united(QRectF(zoomOutButton_->geometry()))};
    // Labels must lie wholly inside the widget, inset 2 px.
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    for (qsizetype i = 0; i < map_.labels.size(); ++i) {
        const MapLabel& label = map_.labels[i];
        const QPointF at = worldToWidget(worldLabels_[i]);
        const LabelStyle style = styleFor(font(), label.kind, label.text);
        const QSizeF size = textSize(style);
        const double w = size.width(), h = size.height();
        QList<QRectF> candidates;
        QRectF markerRect;
        if (hasMarker(label.kind)) {
            const double r = markerRadius(label.kind);
            markerRect = QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r));
            // A marker off-screen or on something already taken drops the whole label, name
            // included.
            if (!area.contains(markerRect) || collides(markerRect, taken)) continue;
            const double gap = r + 2;
            // Candidates are tried in this order and the first free one wins. The diagonal
            // positions use 0.7 of the gap.
            candidates = {
                QRectF(at.x() + gap, at.y() - h / 2, w, h),            // right
                QRectF(at.x() - gap - w, at.y() - h / 2, w, h),        // left
                QRectF(at.x() + gap * 0.7, at.y() - gap * 0.7 - h, w, h),  // above right
                QRectF(at.x() + gap * 0.7, at.y() + gap * 0.7, w, h),      // below right
                QRectF(at.x() - gap * 0.7 - w, at.y() - gap * 0.7 - h, w, h),
                QRectF(at.x() - gap * 0.7 - w, at.y() + gap * 0.7, w, h),
                QRectF(at.x() - w / 2, at.y() - gap - h, w, h),        // above
                QRectF(at.x() - w / 2, at.y() + gap, w, h),            // below
            };
        } else {
            // Names of areas and waters stand centred on their point, or shift a little to make room.
            const QRectF centred(at.x() - w / 2, at.y() - h / 2, w, h);
            // The centred spot is tried first, then up, down, left and right by fractions of the
            // label's own size.
            for (QPointF shift : {QPointF(0, 0), QPointF(0, -0.7 * h), QPointF(0, 0.7 * h), QPointF(-0.35 * w, 0),
                                  QPointF(0.35 * w, 0)})
                candidates.append(centred.translated(shift));
        }
        // Greedy in file order: a label placed earlier keeps its spot, and later ones that find no
        // free candidate are not drawn.
        for (const QRectF& candidate : candidates) {
            if (!area.contains(candidate) || collides(candidate, taken)) continue;
            // markerRect stays null for kinds without a marker, so these checks apply only to
            // marked labels.
            if (!markerRect.isNull() && candidate.intersects(markerRect)) continue;
            taken.append(candidate);
            if (!markerRect.isNull()) taken.append(markerRect);
            // The recorded label index, name rectangle, anchor point and marker flag are all that
            // drawLabels needs.
            placed_.append({int(i), candidate, at, !markerRect.isNull()});
            break;
        }
    }
}

// The names of the labels that found a place, in placement order.
QStringList MapView::placedLabels() const {
    QStringList names;
    for (const Placed& p : placed_) names.append(map_.labels[p.label].text);
    return names;
}

// The placed name rectangles, each held in a QVariant.
QVariantList MapView::placedLabelRects() const {
    QVariantList rects;
    for (const Placed& p : placed_) rects.append(p.rect);
    return rects;
}

QVariantList MapView::furnitureRects() const {
    return {legendRect_, scaleRect_, creditsRect_,
            QRectF(zoomInButton_->geometry()).united(QRectF(zoomOutButton_->geometry()))};
}

// ---- Painting --------------------------------------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent*) {
    // Layout and placement are redone on every paint because they depend on size, zoom and centre.
    // They must run in this order: placeLabels reads the furniture rectangles, and drawLabels
    // reads placed_.
    layoutFurniture();
    placeLabels();
    // drawGeography fills the whole rect first, which the WA_OpaquePaintEvent attribute set in the
    // constructor relies on.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawGeography(p);
    drawLabels(p);
    drawLegend(p);
    drawScaleBar(p);
    drawCredits(p);
}

void MapView::drawGeography(QPainter& p) const {
    p.fillRect(rect(), kSea);
    p.save();
    // The same mapping as worldToWidget, so polygons can be drawn in world units.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale(), scale());
    p.translate(-worldCenter_);
    // The size of one widget pixel in world units.
    const double pixel = 1 / scale();

    // Whatever lies outside the window is left to the painter's clipping; only the rings in sight are drawn.
    const QRectF seen = QRectF(worldCenter_ - QPointF(width(), height()) * (pixel / 2), QSizeF(width(), height()) * pixel);
    QPainterPath land;
    land.setFillRule(Qt::OddEvenFill);
    // With odd-even filling, a ring inside another ring leaves a hole through which the sea shows.
    for (const QPolygonF& ring : worldLand_)
        if (ring.boundingRect().intersects(seen)) land.addPolygon(ring);
    // The fill without antialiasing (much the cheaper for a large area); the antialiased coastline covers its edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kLand);
    p.drawPath(land);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(cosmetic(kCoast, 1.0));
    // The same path is drawn a second time, now as a 1 px outline over the edge of the fill.
    p.drawPath(land);

    p.setBrush(Qt::NoBrush);
    QPen river = cosmetic(kRiver, 1.3);
    river.setCapStyle(Qt::RoundCap);
    river.setJoinStyle(Qt::RoundJoin);
    p.setPen(river);
    for (const QPolygonF& line : worldRivers_)
        if (line.boundingRect().intersects(seen)) p.drawPolyline(line);
    // Lakes over the rivers that run through them.
    p.setPen(cosmetic(kCoast, 1.0));
    p.setBrush(kSea);
    // Lakes are filled with the sea colour after the rivers, which hides the river stretches
    // inside them.
    for (const QPolygonF& lake : worldLakes_)
        if (lake.boundingRect().intersects(seen)) p.drawPolygon(lake);

    p.restore();
}

// Called with an untransformed painter, so r and the pen widths are in pixels.
void MapView::drawMarker(QPainter& p, LabelKind kind, QPointF at) const {
    const double r = markerRadius(kind);
    switch (kind) {
    case LabelKind::Capital:
        p.setPen(QPen(kPlaceText, 1.3));
        p.setBrush(Qt::white);
        p.drawEllipse(at, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(kCapital);
        p.drawEllipse(at, r * 0.5, r * 0.5);
        break;
    case LabelKind::City:
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kPlaceText);
        p.drawEllipse(at, r, r);
        break;
    case LabelKind::Town:
        p.setPen(QPen(kPlaceText, 1.1));
        p.setBrush(Qt::white);
        p.drawEllipse(at, r, r);
        break;
    case LabelKind::Mountain: {
        // The apex is r above the point and the base 0.8 r below it.
        const QPolygonF triangle({at + QPointF(0, -r), at + QPointF(r, r * 0.8), at + QPointF(-r, r * 0.8)});
        p.setPen(QPen(Qt::white, 0.8));
        p.setBrush(kMountain);
        p.drawPolygon(triangle);
        break;
    }
    default: break;
    }
}

namespace {

// Writes the lines of a name into its rectangle over a light halo that keeps them readable on any ground. The halo
// is the text itself drawn around its place in the halo's colour: glyphs come from the glyph cache, far cheaper
// than outlining the letters.
void drawName(QPainter& p, const LabelStyle& style, const QRectF& rect, Qt::Alignment align) {
    // Eight offsets of about 1.2 px around the text, drawn in the halo colour before the text
    // itself.
    static const QPointF kHaloOffsets[] = {{-1.2, 0}, {1.2, 0}, {0, -1.2}, {0, 1.2},
                                           {-0.9, -0.9}, {0.9, -0.9}, {-0.9, 0.9}, {0.9, 0.9}};
    const QFontMetricsF fm(style.font);
    p.setFont(style.font);
    // The first baseline is the rectangle's top plus the ascent. Each further line goes one line
    // height lower.
    double y = rect.top() + fm.ascent();
    for (const QString& line : style.lines) {
        const double w = fm.horizontalAdvance(line);
        // Left alignment keeps the 1 px inset that textSize allowed for.
        double x = rect.left() + 1;
        if (align & Qt::AlignHCenter) x = rect.center().x() - w / 2;
        else if (align & Qt::AlignRight) x = rect.right() - 1 - w;
        p.setPen(kHalo);
        for (const QPointF& offset : kHaloOffsets) p.drawText(QPointF(x, y) + offset, line);
        p.setPen(style.color);
        p.drawText(QPointF(x, y), line);
        y += fm.height();
    }
}

}  // namespace

void MapView::drawLabels(QPainter& p) const {
    // All markers are drawn in a first pass, and the names come after them.
    for (const Placed& placed : placed_)
        if (placed.marker) drawMarker(p, map_.labels[placed.label].kind, placed.anchor);
    for (const Placed& placed : placed_) {
        const MapLabel& label = map_.labels[placed.label];
        const LabelStyle style = styleFor(font(), label.kind, label.text);
        Qt::Alignment align = Qt::AlignHCenter;
        if (placed.marker) {
            // A name right of its point is left-aligned, one left of it right-aligned, and names
            // above or below are centred.
            if (placed.rect.left() > placed.anchor.x()) align = Qt::AlignLeft;
            else if (placed.rect.right() < placed.anchor.x()) align = Qt::AlignRight;
        }
        drawName(p, style, placed.rect, align);
    }
}

void MapView::drawLegend(QPainter& p) const {
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(kPanel);
    p.drawRect(legendRect_.adjusted(0.5, 0.5, -0.5, -0.5));
    const QStringList texts = legendTexts();
    const double row = std::ceil(QFontMetricsF(font()).height() + 3);
    const double symbolX = legendRect_.left() + 18;
    const double textX = legendRect_.left() + 36;
    // Row i of the panel, with 5 px top padding and 4 px right padding.
    auto rowRect = [&](int i, double left) {
        return QRectF(left, legendRect_.top() + 5 + i * row, legendRect_.right() - left - 4, row);
    };
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(kPlaceText);
    p.drawText(rowRect(0, legendRect_.left() + 8), Qt::AlignVCenter | Qt::AlignLeft, texts[0]);
    p.setFont(font());
    const LabelKind markers[] = {LabelKind::Capital, LabelKind::City, LabelKind::Town, LabelKind::Mountain};
    // Rows 1 to 4 show markers in the same order as legendTexts entries 1 to 4.
    for (int i = 0; i < 4; ++i) drawMarker(p, markers[i], QPointF(symbolX, rowRect(i + 1, 0).center().y()));
    // A river: a short wave.
    const double waveY = rowRect(5, 0).center().y();
    QPainterPath wave;
    wave.moveTo(symbolX - 9, waveY + 2);
    wave.cubicTo(symbolX - 4, waveY - 5, symbolX + 2, waveY + 6, symbolX + 9, waveY - 2);
    p.setPen(QPen(kRiver, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    // A region: its name in small spaced capitals.
    QFont region = font();
    // Never below 6 pt, which also covers a pixel-sized font whose point size is negative.
    region.setPointSizeF(std::max(6.0, font().pointSizeF() - 2));
    region.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(region);
    p.setPen(kRegionText);
    const QRectF regionRow = rowRect(6, legendRect_.left() + 4);
    // Row 6 shows a sample abbreviation in the region style.
    p.drawText(QRectF(regionRow.left(), regionRow.top(), 30, row), Qt::AlignCenter, QStringLiteral("ОБЛ"));
    p.setFont(font());
    p.setPen(kPlaceText);
    // Row 0 was drawn bold above; the rest start after the symbol column.
    for (int i = 1; i < texts.size(); ++i) p.drawText(rowRect(i, textX), Qt::AlignVCenter | Qt::AlignLeft, texts[i]);
}

void MapView::drawScaleBar(QPainter& p) const {
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(kPanel);
    p.drawRect(scaleRect_.adjusted(0.5, 0.5, -0.5, -0.5));
    // scale() is pixels per world unit and a world unit is a degree of latitude, so this gives
    // kilometres per pixel.
    const double kmPerPixel = kKmPerDegree / scale();
    const QFontMetricsF fm(font());
    const QString unit = QStringLiteral(" км");
    // The bar's room is the panel width less 24 px padding and space for the unit on both sides.
    const double maxBar = scaleRect_.width() - 24 - fm.horizontalAdvance(unit) * 2;
    // For example, 100 px of room at 0.9 km/px gives a 90 km limit. That yields a 50 km bar about
    // 55.6 px long.
    const double km = niceLength(maxBar * kmPerPixel);
    const double bar = km / kmPerPixel;
    const double x0 = scaleRect_.left() + 12;
    const double y0 = scaleRect_.top() + 6 + fm.height();
    // Two halves, dark and light, as on printed maps.
    p.setPen(QPen(kPlaceText, 1));
    p.setBrush(kPlaceText);
    p.drawRect(QRectF(x0, y0, bar / 2, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x0 + bar / 2, y0, bar / 2, 5));
    p.setPen(kPlaceText);
    const double textY = scaleRect_.top() + 3;
    p.drawText(QRectF(x0 - 10, textY, 20, fm.height()), Qt::AlignCenter, QStringLiteral("0"));
    // The 'g' format with 6 digits shows 2.5 as "2.5" and 50 as "50".
    const QString half = QString::number(km / 2, 'g', 6);
    p.drawText(QRectF(x0 + bar / 2 - 30, textY, 60, fm.height()), Qt::AlignCenter, half);
    const QString full = QString::number(km, 'g', 6);
    const double fullWidth = fm.horizontalAdvance(full);
    // The full length is centred on the bar's end and continues with the unit.
    p.drawText(QRectF(x0 + bar - fullWidth / 2, textY, fullWidth + fm.horizontalAdvance(unit) + 4, fm.height()),
               Qt::AlignVCenter | Qt::AlignLeft, full + unit);
}

void MapView::drawCredits(QPainter& p) const {
    p.fillRect(creditsRect_, kPanel);
    p.setPen(QPen(kPanelBorder, 1));
    p.drawLine(creditsRect_.topLeft(), creditsRect_.topRight());
    p.setFont(creditsFont());
    p.setPen(kTownText);
    p.drawText(creditsRect_.adjusted(6, 3, -6, -3), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
               creditsText());
    p.setFont(font());
}

QFont MapView::creditsFont() const {
    QFont small = font();
    // Never below 6.5 pt. layoutFurniture measures with this same font, so the strip fits the
    // wrapped text.
    small.setPointSizeF(std::max(6.5, font().pointSizeF() - 1.5));
    return small;
}

// layoutFurniture measures this text and drawCredits draws it; both must use the same string.
QString MapView::creditsText() {
    return QStringLiteral("Места: OpenBible.info, CC BY 4.0 \u00b7 Реки и озера: \u00a9 участники OpenStreetMap, ODbL "
                          "\u00b7 Берега и суша: Natural Earth, общественное достояние");
}

// There are seven entries, and their order is the legend's row order: heading, four markers,
// river, region. layoutFurniture sizes the panel by this count.
QStringList MapView::legendTexts() {
    return {QStringLiteral("Условные обозначения"), QStringLiteral("Столица, главный город"), QStringLiteral("Город"),
            QStringLiteral("Селение"),              QStringLiteral("Гора"),                   QStringLiteral("Река, озеро"),
            QStringLiteral("Область, народ")};
}

}  // namespace kelvora::maps
