// Content libraries that cannot be loaded. This program lies in a directory of
// its own without any content library beside it.
#include <QTextEdit>

#include "app_fixture.h"
#include "message_boxes.h"

using namespace kelvora;
using kelvora::test::u8;

class MissingLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    void eachLibraryHasItsMessage();
};

void MissingLibrariesTest::eachLibraryHasItsMessage() {
    // Precondition: no TolkovEv.DLL lies beside this program, so the first case cannot load it and
    // must fail.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/TolkovEv.DLL"));
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    f.openNode("Евангелие от Луки");
    // A text already shown stays as it was.
    CommentaryWindow* w = f.app().commentaryWindow();
    // Set before showText; every failed opening below must leave this caption on the window.
    f.state().selectedNodeText = cp1251::fromUtf8("Паримии");
    w->showText("{\\rtf1 shown}", QColor(Qt::white));
    QTRY_VERIFY(w->isVisible());

    // The main window's place is recorded here and compared after each failed opening, so a
    // failure moves nothing.
    const TextPosition selection = f.view()->selectionStart();
    const int firstLine = f.view()->firstVisibleLine();
    const QStringList panels = f.panels();
    const int history = f.state().history.count();
    // Each pair is a book-tree label and the one message its unloadable library gives; Паримии,
    // for example, needs TolkovPosl.dll.
    const std::pair<const char*, const char*> cases[] = {
        {"Толкование на Евангелие от Марка", "Невозможно загрузить TolkovEv.dll"},
        {"Толкование на Апокалипсис Св.Ворсилия", "Невозможно загрузить TolkovApok.dll"},
        {"Толкование на послание к Римлянам", "Невозможно загрузить TolkovPavel.dll"},
        {"Паримии", "Невозможно загрузить TolkovPosl.dll"},
        {"Дидахе (Учение двенадцати апостолов)", "Невозможно загрузить Others.dll"},
        {"Палестина времен Нового Завета", "Невозможно загрузить Palestina.dll"},
    };
    for (const auto& [label, message] : cases) {
        f.openNode(label);
        // Each opening must produce exactly one message box, naming its library.
        QCOMPARE(boxes.take(), QStringList{u8(message)});
        QCOMPARE(w->windowTitle(), u8("Паримии"));
        // The rich text "{\rtf1 shown}" reads as "shown", so this checks that the earlier text is
        // still displayed.
        QCOMPARE(w->view()->toPlainText(), QString("shown"));
        QCOMPARE(f.view()->selectionStart(), selection);
        QCOMPARE(f.view()->firstVisibleLine(), firstLine);
        QCOMPARE(f.panels(), panels);
        QCOMPARE(f.state().history.count(), history);
    }
}

QTEST_MAIN(MissingLibrariesTest)
#include "commentary_missing_libraries_test.moc"
