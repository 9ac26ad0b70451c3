// Commentaries, supplements, maps and the help file as the reader meets them.
// This program lies beside the stand-in content libraries (plugins/testlibs):
// TolkovEv.DLL (rich texts), Others.DLL (plain texts), TolkovPosl.DLL (broken
// streams), TolkovApok.DLL (one export missing) and Palestina.DLL (records its
// map calls); TolkovPavel.DLL is not beside it.
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "app_fixture.h"
#include "message_boxes.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

const char* const kMatthew = "Толкование на Евангелие от Матфея";
const char* const kMark = "Толкование на Евангелие от Марка";

// Where the reader is in the main window: what opening content must not change.
struct Place {
    TextPosition selection;
    int firstLine;
    QStringList panels;
    QString caption;
    int historyCount;
    int backSteps;
    bool operator==(const Place&) const = default;
};

Place placeOf(test::ReaderFixture& f) {
    return {f.view()->selectionStart(), f.view()->firstVisibleLine(), f.panels(), f.main()->windowTitle(),
            f.state().history.count(), f.state().history.backSteps()};
}

QTextEdit* tolR(test::ReaderFixture& f) { return f.app().commentaryWindow()->view(); }

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens a book first, so that "nothing changed" is checked away from the start of the text.
void openSomewhere(test::ReaderFixture& f) {
    f.openNode("Евангелие от Луки");
    QCOMPARE(f.main()->windowTitle(), u8("Евангелие от Луки"));
}

}  // namespace

class CommentaryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void commentaryShownWithCaptionAndBackground();
    void secondItemReplacesTheFirst();
    void brokenTextsChangeNothing();
    void libraryInTheWorkingDirectoryIsNotLoaded();
    void mapsAreShownByTheMapLibrary();
    void commentarySearch();
    void helpFile();
    void textFollowsTheDesktopFontSize();
};

void CommentaryWindowTest::commentaryShownWithCaptionAndBackground() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    openSomewhere(f);
    const Place before = placeOf(f);
    CommentaryWindow* w = f.app().commentaryWindow();
    QVERIFY(w->isHidden());
    // A tool window of the main window: kept above it, not above other programs.
    QVERIFY(w->parentWidget() == f.main() && w->windowType() == Qt::Tool);
    QVERIFY(w->findChild<QStatusBar*>("StatusBar1"));
    QVERIFY(tolR(f)->isReadOnly());
    QCOMPARE(tolR(f)->objectName(), QString("TolR"));

    QPalette pal = f.view()->palette();
    pal.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    f.view()->setPalette(pal);
    f.openNode(kMatthew);
    QTRY_VERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), u8(kMatthew));
    QCOMPARE(tolR(f)->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    // The rich text is read as such: a bold first word, then the second paragraph.
    QCOMPARE(tolR(f)->toPlainText(), u8("Толкование\nот Матфея А\n"));  // the closing \par leaves an empty line
    QTextCursor c(tolR(f)->document());
    c.setPosition(1);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    // Opening content is no jump: the main window stays where it was.
    QCOMPARE(placeOf(f), before);
    QVERIFY(boxes.take().isEmpty());

    // A new background applies to the next commentary opened, not to the one shown.
    pal.setColor(QPalette::Base, QColor(0xAB, 0xCD, 0xEF));
    f.view()->setPalette(pal);
    QCOMPARE(tolR(f)->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
    f.openNode(kMatthew);
    QTRY_COMPARE(tolR(f)->palette().color(QPalette::Base), QColor(0xAB, 0xCD, 0xEF));

    // The view's menu holds "Найти текст", which shows the find dialog with
    // letter case fixed on: the commentary search always matches case.
    const QList<QAction*> items = w->viewMenu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0], f.main()->actions()->find);  // the reader's one find command
    QCOMPARE(items[0]->text(), u8("Найти текст"));
    items[0]->trigger();
    QTRY_VERIFY(f.app().findDialog()->isVisible());
    auto* cb1 = f.app().findDialog()->findChild<QCheckBox*>("CB1");
    QVERIFY(cb1->isChecked());
    QVERIFY(!cb1->isEnabled());
}

void CommentaryWindowTest::secondItemReplacesTheFirst() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    CommentaryWindow* w = f.app().commentaryWindow();
    f.openNode(kMatthew);
    QTRY_VERIFY(w->isVisible());
    f.openNode(kMark);
    QTRY_COMPARE(w->windowTitle(), u8(kMark));
    QCOMPARE(tolR(f)->toPlainText(), u8("Марк\n"));
    // A plain Windows-1251 text with its CR LF break, under its own label.
    f.openNode("Дидахе (Учение двенадцати апостолов)");
    QTRY_COMPARE(w->windowTitle(), u8("Дидахе (Учение двенадцати апостолов)"));
    QCOMPARE(tolR(f)->toPlainText(), u8("Дидахе\nУчение"));
    // The window closed by the user comes back for the next item.
    w->close();
    QVERIFY(w->isHidden());
    f.openNode(kMark);
    QTRY_VERIFY(w->isVisible());
    QCOMPARE(tolR(f)->toPlainText(), u8("Марк\n"));
    QVERIFY(boxes.take().isEmpty());
}

void CommentaryWindowTest::brokenTextsChangeNothing() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    CommentaryWindow* w = f.app().commentaryWindow();
    openSomewhere(f);
    f.openNode(kMatthew);
    QTRY_VERIFY(w->isVisible());
    const QString shown = tolR(f)->toPlainText();
    const Place before = placeOf(f);
    const char* const labels[] = {
        "Паримии",                                 // no stream
        "Родословие Иисуса, последовательность евангельских событий и др.",  // the read fails midway
        "Толкование на Деяния святых апостолов",   // a stream without a read function
        "Толкование на 1-е послание Иоанна",       // a stream without an end
        "Толкование на Апокалипсис о.Дартемия",    // no such export
    };
    for (const char* label : labels) {
        f.openNode(label);
        QTRY_VERIFY2(w->isVisible(), label);
        QCOMPARE(w->windowTitle(), u8(kMatthew));
        QCOMPARE(tolR(f)->toPlainText(), shown);
        QCOMPARE(placeOf(f), before);
        QCOMPARE(boxes.take(), QStringList());
    }
    // The same library's good text still opens afterwards.
    f.openNode("Толкование на Апокалипсис Св.Ворсилия");
    QTRY_COMPARE(tolR(f)->toPlainText(), QString("Vors"));
}

void CommentaryWindowTest::libraryInTheWorkingDirectoryIsNotLoaded() {
    const QString planted = QCoreApplication::applicationDirPath() + "/planted/TolkovPavel.DLL";
    const QByteArray library = readFile(planted);
    QVERIFY2(!library.isEmpty(), qPrintable(planted));
    QTemporaryDir markerDir;
    const QString marker = markerDir.filePath("planted-ran");
    qputenv("KELVORA_TEST_PLANT_MARKER", marker.toLocal8Bit());
    test::MessageBoxes boxes;
    {
        test::ReaderFixture f({{QStringLiteral("TolkovPavel.DLL"), library}});
        QFile::setPermissions(f.dirPath() + "/TolkovPavel.DLL", QFile::ReadOwner | QFile::WriteOwner |
                                                                    QFile::ExeOwner | QFile::ReadGroup |
                                                                    QFile::ExeGroup | QFile::ReadOther |
                                                                    QFile::ExeOther);
        openSomewhere(f);
        const Place before = placeOf(f);
        f.openNode("Толкование на послание к Римлянам");
        QCOMPARE(boxes.take(), QStringList{u8("Невозможно загрузить TolkovPavel.dll")});
        QVERIFY(!QFile::exists(marker));
        QVERIFY(f.app().commentaryWindow()->isHidden());
        QCOMPARE(placeOf(f), before);
    }
    qunsetenv("KELVORA_TEST_PLANT_MARKER");
}

void CommentaryWindowTest::mapsAreShownByTheMapLibrary() {
    QTemporaryDir logDir;
    const QString log = logDir.filePath("maps.log");
    qputenv("KELVORA_TEST_MAP_LOG", log.toLocal8Bit());
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    openSomewhere(f);
    const Place before = placeOf(f);
    f.openNode("Палестина времен Нового Завета");
    f.openNode("Древний Восток времен Ветхого Завета");
    f.openNode("Палестина времен Ветхого Завета");
    qunsetenv("KELVORA_TEST_MAP_LOG");
    const QByteArray owner = QByteArray::number(quint64(f.main()->winId()));
    QVERIFY(f.main()->winId() != 0);
    QCOMPARE(readFile(log), "two " + owner + "\nthree " + owner + "\none " + owner + "\n");
    QCOMPARE(placeOf(f), before);
    QVERIFY(f.app().commentaryWindow()->isHidden());
    QCOMPARE(boxes.take(), QStringList());
}

void CommentaryWindowTest::commentarySearch() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    CommentaryWindow* w = f.app().commentaryWindow();
    f.state().selectedNodeText = cp1251::fromUtf8("Паримии");
    w->showText(cp1251::fromUtf8("Свет и тьма. Свет во тьме светит.\r\nИ Свет истинный."), QColor(Qt::white));
    QTRY_VERIFY(w->isVisible());
    const QString text = tolR(f)->toPlainText();
    QList<int> hits;
    for (int p = text.indexOf(u8("Свет")); p >= 0; p = text.indexOf(u8("Свет"), p + 1)) hits << p;
    QCOMPARE(hits.size(), 3);  // "светит" differs in letter case

    w->viewMenu()->actions().at(0)->trigger();
    FindDialog* dialog = f.app().findDialog();
    QVERIFY(QTest::qWaitForWindowActive(dialog));  // on screen, as the reader sees it before pressing
    auto* b1 = dialog->findChild<QPushButton*>("B1");
    dialog->setSearchText(u8("Свет"));
    auto selection = [&] {
        const QTextCursor c = tolR(f)->textCursor();
        return std::pair{c.selectionStart(), c.selectionEnd()};
    };
    // Each press continues after the occurrence selected by the last one.
    for (int hit : hits) {
        QTest::mouseClick(b1, Qt::LeftButton);
        QTRY_COMPARE(selection(), (std::pair{hit, hit + 4}));
        QCOMPARE(b1->text(), u8("Найти далее"));
        QTRY_VERIFY(tolR(f)->hasFocus());
    }
    QVERIFY(!f.app().notFoundPrompt()->isVisible());
    // Nothing more: the prompt names the text; the selection stays.
    QTest::mouseClick(b1, Qt::LeftButton);
    QTRY_VERIFY(f.app().notFoundPrompt()->isVisible());
    QCOMPARE(f.app().notFoundPrompt()->question(), u8("Текст \"Свет\" не найден.\""));
    QCOMPARE(selection(), (std::pair{hits.last(), hits.last() + 4}));
    QTest::mouseClick(f.app().notFoundPrompt()->findChild<QPushButton*>("Button1"), Qt::LeftButton);  // "Да"
    QTRY_VERIFY(!f.app().notFoundPrompt()->isVisible());
    QVERIFY(dialog->isVisible());

    // A click that leaves no selection: the next search starts from the top again.
    QTest::mouseClick(tolR(f)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    QVERIFY(!tolR(f)->textCursor().hasSelection());
    QTest::mouseClick(b1, Qt::LeftButton);
    QTRY_COMPARE(selection(), (std::pair{hits[0], hits[0] + 4}));

    // The search takes letters exactly: "светит" is found only as typed.
    dialog->setSearchText(u8("светит"));
    QTest::mouseClick(b1, Qt::LeftButton);
    const int lower = text.indexOf(u8("светит"));
    QTRY_COMPARE(selection(), (std::pair{lower, lower + 6}));

    // Minimised, the commentary window is left alone: the scripture is searched.
    w->showMinimized();
    QTRY_VERIFY(w->isMinimized());
    dialog->setSearchText(u8("Свет"));
    QTest::mouseClick(b1, Qt::LeftButton);
    QTRY_VERIFY(f.app().foundList()->isVisible());
    QVERIFY(f.app().foundList()->windowTitle().endsWith(u8(" совпадений")));
    QCOMPARE(selection(), (std::pair{lower, lower + 6}));
    QCOMPARE(boxes.take(), QStringList());
}

void CommentaryWindowTest::helpFile() {
    auto threeCommands = [](test::ReaderFixture& f) {
        QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton3"), Qt::LeftButton);  // the toolbar
        QAction* n4 = f.main()->tray()->menu()->actions().value(1);
        QAction* about = f.main()->contextMenu()->item(ContextMenu::About);  // the text view's menu
        QVERIFY(n4 && about);
        n4->trigger();
        about->trigger();
    };
    auto helpShown = [](test::ReaderFixture& f) {
        auto* help = f.main()->findChild<QWidget*>("HelpWindow");
        return help && help->isVisible();
    };
    test::MessageBoxes boxes;
    {
        test::ReaderFixture f({{QStringLiteral("Kelvora.hlp"), QByteArray("help")}});
        QStringList opened;
        f.main()->contentOpener()->openDocument = [&](const QString& path) {
            opened << path;
            return true;
        };
        threeCommands(f);
        const QString expected = QFileInfo(QDir(f.dirPath()).filePath("Kelvora.hlp")).absoluteFilePath();
        QCOMPARE(opened, (QStringList{expected, expected, expected}));
        QVERIFY(!helpShown(f));
        QCOMPARE(boxes.take(), QStringList());
    }
    {
        // Without the file the program's own help comes up instead of a message.
        test::ReaderFixture f;
        QStringList opened;
        f.main()->contentOpener()->openDocument = [&](const QString& path) {
            opened << path;
            return true;
        };
        threeCommands(f);
        QTRY_VERIFY(helpShown(f));
        QCOMPARE(boxes.take(), QStringList());
        QCOMPARE(opened, QStringList());
    }
}

// The commentary reads in the desktop's font size, never below the main text's 9 points.
void CommentaryWindowTest::textFollowsTheDesktopFontSize() {
    const QFont desktop = QApplication::font();
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{desktop};
    for (const auto& [size, expected] : {std::pair{14.0, 14.0}, std::pair{11.0, 11.0}, std::pair{7.0, 9.0}}) {
        QFont font = desktop;
        font.setPointSizeF(size);
        QApplication::setFont(font);
        test::ReaderFixture f;
        QCOMPARE(tolR(f)->font().pointSizeF(), expected);
        QCOMPARE(tolR(f)->font().pixelSize(), -1);
    }
}

QTEST_MAIN(CommentaryWindowTest)
#include "commentary_window_test.moc"
