// The maps as the reader meets them: a double click on a map's label in the book tree opens the real map library
// beside the program; the map comes up in its own window above the reader, which stays usable, and a second
// double click brings the open map up again instead of opening another.
#include <QApplication>
#include <QTest>

#include "../app/app_fixture.h"
#include "../app/message_boxes.h"

using namespace kelvora;

namespace {

QList<QWidget*> mapWindows() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("MapWindow")) found.append(w);
    return found;
}

}  // namespace

class ReaderMapsTest : public QObject {
    Q_OBJECT
private slots:
    void treeLabelsOpenTheMaps() {
        test::MessageBoxes boxes;
        test::ReaderFixture f;
        const struct {
            const char* label;
            const char* name;
        } maps[] = {{"Палестина времен Ветхого Завета", "one"},
                    {"Палестина времен Нового Завета", "two"},
                    {"Древний Восток времен Ветхого Завета", "three"}};
        for (const auto& m : maps) {
            f.openNode(m.label);
            QWidget* window = nullptr;
            QTRY_VERIFY((window = [&]() -> QWidget* {
                for (QWidget* w : mapWindows())
                    if (w->property("mapName").toString() == QLatin1String(m.name)) return w;
                return nullptr;
            }()));
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->windowTitle(), QString::fromUtf8(m.label));
            QCOMPARE(window->parentWidget(), f.main());
            QVERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(mapWindows().size(), 3);
        f.openNode("Палестина времен Нового Завета");
        QTest::qWait(100);
        QCOMPARE(mapWindows().size(), 3);
        QCOMPARE(boxes.take(), QStringList());
        f.close();
    }
};

QTEST_MAIN(ReaderMapsTest)
#include "reader_maps_test.moc"
