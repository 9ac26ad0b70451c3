// The real map library, loaded the way the reader loads it: each map opens in a window of its own above its
// owner, draws within its bounds, zooms with the wheel, the keys and the buttons, pans by dragging, places names
// that never overlap, and comes up again rather than twice.
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "platform/content_loader.h"

using kelvora::content::ContentLibraries;
using kelvora::content::MapStatus;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QList<QWidget*> mapWindows(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("MapWindow") && w->property("mapName").toString() == name)
            found.append(w);
    return found;
}

QList<QRectF> rectsOf(const QVariant& list) {
    QList<QRectF> rects;
    for (const QVariant& v : list.toList()) rects.append(v.toRectF());
    return rects;
}

QList<QRectF> placedRects(QWidget* view) {
    QVariantList rects;
    QMetaObject::invokeMethod(view, "placedLabelRects", Q_RETURN_ARG(QVariantList, rects));
    return rectsOf(rects);
}

QStringList placedNames(QWidget* view) {
    QStringList names;
    QMetaObject::invokeMethod(view, "placedLabels", Q_RETURN_ARG(QStringList, names));
    return names;
}

QPointF toWidget(QWidget* view, QPointF lonLat) {
    QPointF at;
    QMetaObject::invokeMethod(view, "toWidget", Q_RETURN_ARG(QPointF, at), Q_ARG(QPointF, lonLat));
    return at;
}

double zoomOf(QWidget* view) { return view->property("zoom").toDouble(); }

void wheel(QWidget* view, QPointF at, int notches) {
    QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
}

// Repaints now and checks what the paint placed: names inside the view, clear of the legend, scale bar, credits
// and buttons, and of one another.
void checkPlacement(QWidget* view) {
    view->repaint();
    const QList<QRectF> names = placedRects(view);
    QVERIFY(!names.isEmpty());
    QVariantList furnitureList;
    QMetaObject::invokeMethod(view, "furnitureRects", Q_RETURN_ARG(QVariantList, furnitureList));
    const QList<QRectF> furniture = rectsOf(furnitureList);
    const QRectF bounds(view->rect());
    const QStringList texts = placedNames(view);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QVERIFY2(bounds.contains(names[i]), qPrintable(texts[i]));
        for (const QRectF& f : furniture) QVERIFY2(!f.intersects(names[i]), qPrintable(texts[i]));
        for (qsizetype j = i + 1; j < names.size(); ++j)
            QVERIFY2(!names[i].intersects(names[j]), qPrintable(texts[i] + u8(" / ") + texts[j]));
    }
}

}  // namespace

class MapWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        owner_ = new QWidget;
        owner_->setWindowTitle(QStringLiteral("owner"));
        owner_->resize(300, 200);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_));
    }
    void cleanup() {
        delete owner_;  // takes its map windows with it
        QTRY_VERIFY(mapWindows(QStringLiteral("one")).isEmpty());
    }

    void opensDrawsZoomsAndPans_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QPointF>("place");   // a place on the map
        QTest::addColumn<QString>("hidden");  // a name left out in the whole view that shows when zoomed in there
        QTest::newRow("one") << "one" << u8("Палестина времен Ветхого Завета") << QPointF(35.2342, 31.7767)
                             << u8("Анафоф");
        QTest::newRow("two") << "two" << u8("Палестина времен Нового Завета") << QPointF(35.5136, 32.8271)
                             << u8("Вифсаида");
        QTest::newRow("three") << "three" << u8("Древний Восток времен Ветхого Завета")
                               << QPointF(43.1528, 36.3594) << u8("Халах");
    }

    void opensDrawsZoomsAndPans() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QPointF, place);
        QFETCH(QString, hidden);
        QCOMPARE(libraries_.showMap("Palestina.DLL", name.toStdString(), owner_->winId()), MapStatus::Shown);
        const QList<QWidget*> windows = mapWindows(name);
        QCOMPARE(windows.size(), 1);
        QWidget* window = windows[0];
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), owner_);
        QVERIFY(!window->isModal());
        auto* view = window->findChild<QWidget*>(QStringLiteral("MapView"));
        QVERIFY(view);
        QCOMPARE(zoomOf(view), 1.0);

        // Land and sea both on screen: the map fills the window rather than a corner of it.
        const QImage image = view->grab().toImage();
        const QRgb land = qRgb(0xf5, 0xef, 0xdc), sea = qRgb(0xbb, 0xd6, 0xe9);
        int landPixels = 0, seaPixels = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) {
                const QRgb c = image.pixel(x, y) & 0xffffff;
                landPixels += c == (land & 0xffffff);
                seaPixels += c == (sea & 0xffffff);
            }
        const int samples = (image.width() / 4) * (image.height() / 4);
        QVERIFY2(landPixels > samples / 5, qPrintable(QString::number(landPixels)));
        QVERIFY2(seaPixels > samples / 20, qPrintable(QString::number(seaPixels)));
        QVERIFY(QRectF(view->rect()).contains(toWidget(view, place)));
        checkPlacement(view);
        QVERIFY(!placedNames(view).contains(hidden));

        // The wheel zooms about the pointer: the place under it stays there.
        const QPointF at = toWidget(view, place);
        wheel(view, at, 3);
        QVERIFY(zoomOf(view) > 1.9);
        QVERIFY((toWidget(view, place) - at).manhattanLength() < 1.5);
        checkPlacement(view);
        wheel(view, at, 6);
        checkPlacement(view);
        QVERIFY2(placedNames(view).contains(hidden), qPrintable(placedNames(view).join(u8(", "))));

        // Keys and buttons.
        view->setFocus();
        double before = zoomOf(view);
        QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(zoomOf(view) < before);
        before = zoomOf(view);
        QTest::keyClick(view, Qt::Key_Plus);
        QVERIFY(zoomOf(view) > before);
        before = zoomOf(view);
        QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("ZoomOut")), Qt::LeftButton);
        QVERIFY(zoomOf(view) < before);
        before = zoomOf(view);
        QTest::mouseClick(view->findChild<QToolButton*>(QStringLiteral("ZoomIn")), Qt::LeftButton);
        QVERIFY(zoomOf(view) > before);

        // Dragging carries the map with the pointer.
        const QPointF from = toWidget(view, place);
        const QPoint start = view->rect().center();
        const QPoint delta(-60, 40);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(view, start + delta / 2);
        QTest::mouseMove(view, start + delta);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, start + delta);
        QVERIFY2((toWidget(view, place) - (from + QPointF(delta))).manhattanLength() < 1.5,
                 qPrintable(QStringLiteral("%1,%2").arg(toWidget(view, place).x()).arg(toWidget(view, place).y())));
        checkPlacement(view);

        // Zooming out as far as it goes shows the whole map again, and no further; panning stops at its edge.
        for (int i = 0; i < 30; ++i) QTest::keyClick(view, Qt::Key_Minus);
        QCOMPARE(zoomOf(view), 1.0);
        for (int i = 0; i < 30; ++i) QTest::keyClick(view, Qt::Key_Right);
        const QPointF east = view->property("center").toPointF();
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->property("center").toPointF(), east);
        checkPlacement(view);
    }

    void aSecondRequestBringsTheOpenWindowUp() {
        QCOMPARE(libraries_.showMap("Palestina.DLL", "two", owner_->winId()), MapStatus::Shown);
        QPointer<QWidget> first = mapWindows(QStringLiteral("two")).value(0);
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        first->hide();
        QCOMPARE(libraries_.showMap("Palestina.DLL", "two", owner_->winId()), MapStatus::Shown);
        QCOMPARE(mapWindows(QStringLiteral("two")), QList<QWidget*>{first.data()});
        QVERIFY(first->isVisible());

        // Another map opens its own window beside it; a closed map opens afresh.
        QCOMPARE(libraries_.showMap("Palestina.DLL", "three", owner_->winId()), MapStatus::Shown);
        QCOMPARE(mapWindows(QStringLiteral("three")).size(), 1);
        first->close();
        QTRY_VERIFY(!first);
        QCOMPARE(libraries_.showMap("Palestina.DLL", "two", owner_->winId()), MapStatus::Shown);
        QCOMPARE(mapWindows(QStringLiteral("two")).size(), 1);
    }

    void unknownNamesAndForeignOwners() {
        // An unknown map shows nothing; an owner that is no window of this program leaves the map on its own.
        for (const char* name : {"four", "", "ONE", "one "})
            QCOMPARE(libraries_.showMap("Palestina.DLL", name, owner_->winId()), MapStatus::Shown);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("MapWindow"));
        QCOMPARE(libraries_.showMap("Palestina.DLL", "one", 0x7fffffff), MapStatus::Shown);
        const QList<QWidget*> windows = mapWindows(QStringLiteral("one"));
        QCOMPARE(windows.size(), 1);
        QVERIFY(!windows[0]->parentWidget());
        delete windows[0];
    }

private:
    ContentLibraries libraries_{std::filesystem::path(KELVORA_PROGRAM_DIR)};
    QWidget* owner_ = nullptr;
};

QTEST_MAIN(MapWindowTest)
#include "map_window_test.moc"
