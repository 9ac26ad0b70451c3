// The program's own help: the three "О программе" commands, the help file of
// the working directory going to the desktop's opener first, the credits of
// the data and of the content libraries beside the program.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>

#include "app/help_window.h"
#include "app_fixture.h"
#include "message_boxes.h"

using namespace kelvora;
using kelvora::test::u8;

// Q_CLEANUP_RESOURCE cannot be used inside a namespace, so this wrapper sits at file scope. Once
// the resource named help is unregistered, the built-in page can no longer be loaded.
static void dropHelpPage() { Q_CLEANUP_RESOURCE(help); }

namespace {

// This is the exact text of the only message box the tests expect. It appears when no opener and
// no built-in page can show the help.
const QString kNoHelp = u8("Не удается обнаружить файл помощи Kelvora.hlp");

// The three places that give the command, in the order the user may use them.
using Command = std::function<void(test::ReaderFixture&)>;
// The vector is built once on first call. Each entry pairs a label, used in failure messages, with
// a lambda that gives the command through one route: a toolbar button, a tray menu action, or a
// text menu action.
const std::vector<std::pair<const char*, Command>>& threePlaces() {
    static const std::vector<std::pair<const char*, Command>> places = {
        {"toolbar", [](test::ReaderFixture& f) {
             QTest::mouseClick(f.main()->toolButton("ToolButton3"), Qt::LeftButton);
         }},
        {"tray menu", [](test::ReaderFixture& f) { f.main()->trayMenu()->findChild<QAction*>("N4")->trigger(); }},
        {"text menu", [](test::ReaderFixture& f) { f.main()->findChild<QAction*>("About")->trigger(); }},
    };
    return places;
}

// findChild returns null until the main window has made its help window, so every caller checks
// for null first.
HelpWindow* helpWindow(test::ReaderFixture& f) { return f.main()->findChild<HelpWindow*>("HelpWindow"); }

QString helpText(test::ReaderFixture& f) {
    HelpWindow* w = helpWindow(f);
    // This returns an empty string when no help window exists yet.
    return w ? w->findChild<QTextBrowser*>("HelpText")->toPlainText() : QString();
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyPlaceOpensTheHelpWithItsCredits();
    void helpFileGoesToTheOpenerFirst();
    void desktopOpenerThatFailsGivesTheHelp();
    void linksInsideThePageJump();
    void creditsOfInstalledLibrariesOnly();
    void messageOnlyWhereNothingCanBeShown();
};

// Each route opens the help and its credits are checked. The window is then closed, so the next
// route's QTRY must see it shown again.
void HelpWindowTest::everyPlaceOpensTheHelpWithItsCredits() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    for (const auto& [place, command] : threePlaces()) {
        command(f);
        QTRY_VERIFY2(helpWindow(f) && helpWindow(f)->isVisible(), place);
        const QString text = helpText(f);
        for (const char* expected :
             {"Кельвора 1.4.1", "Ctrl+Alt+C", "С учётом регистра", "GPL-3.0-or-later", "OpenBible.info",
              "CC BY 4.0", "Copenhagen Alliance", "Синодальный перевод (1876)", "Settings.dat"})
            QVERIFY2(text.contains(u8(expected)), expected);
        // Where the files are kept: this run's working folder.
        QVERIFY(text.contains(QDir::currentPath()));
        helpWindow(f)->close();
    }
    // One window, brought up again.
    QCOMPARE(f.main()->findChildren<HelpWindow*>().size(), 1);
    // take returns the texts of the message boxes collected so far, so an empty list means none
    // appeared.
    QCOMPARE(boxes.take(), QStringList());
}

void HelpWindowTest::helpFileGoesToTheOpenerFirst() {
    test::MessageBoxes boxes;
    // The fixture's directory starts with a file named Kelvora.hlp.
    test::ReaderFixture f({{QStringLiteral("Kelvora.hlp"), QByteArray("help")}});
    const QString expected = QFileInfo(QDir(f.dirPath()).filePath("Kelvora.hlp")).absoluteFilePath();
    QStringList opened;
    bool openerWorks = true;
    // The opener is replaced by a lambda that records each path and returns openerWorks, so the
    // test decides success and no program is launched.
    f.state().openDocument = [&](const QString& path) {
        opened << path;
        return openerWorks;
    };
    for (const auto& [place, command] : threePlaces()) command(f);
    // All three routes hand the opener the same absolute path.
    QCOMPARE(opened, (QStringList{expected, expected, expected}));
    // The short wait gives a wrongly shown help window time to appear before the check.
    QTest::qWait(50);
    QVERIFY(!helpWindow(f) || !helpWindow(f)->isVisible());

    // Nothing on the desktop opens it: the built-in help instead.
    openerWorks = false;
    // When the opener returns false it is still called first and the built-in window follows, so
    // the count goes from 3 to 6.
    for (const auto& [place, command] : threePlaces()) {
        command(f);
        QTRY_VERIFY2(helpWindow(f) && helpWindow(f)->isVisible(), place);
        helpWindow(f)->close();
    }
    QCOMPARE(opened.size(), 6);

    // A folder of that name is no help file: the built-in help, no opener.
    QVERIFY(QFile::remove(expected));
    // Under a folder of that name the opener is not called, since the count stays at 6, but the
    // built-in help is shown.
    QVERIFY(QDir(f.dirPath()).mkdir("Kelvora.hlp"));
    QTest::mouseClick(f.main()->toolButton("ToolButton3"), Qt::LeftButton);
    QTRY_VERIFY(helpWindow(f) && helpWindow(f)->isVisible());
    QCOMPARE(opened.size(), 6);
    QCOMPARE(boxes.take(), QStringList());
}

// The opener is left as it is here, so the click goes through the xdg-open that PATH finds.
void HelpWindowTest::desktopOpenerThatFailsGivesTheHelp() {
    // The desktop's opener is xdg-open from PATH: stand-ins that open the file,
    // that find no program for it, and none at all.
    test::MessageBoxes boxes;
    test::ReaderFixture f({{QStringLiteral("Kelvora.hlp"), QByteArray("help")}});
    QTemporaryDir bin;
    const QString record = bin.filePath("opened");
    // The original PATH is kept and restored right after each click, so later cases and the rest
    // of the run see it unchanged.
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* name;
        const char* script;  // empty: no xdg-open
        bool helpShown;
    };
    const Case cases[] = {
        {"opens", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened\"\n", false},
        {"no program for it", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened\"\nexit 3\n", true},
        {"no opener", "", true},
    };
    for (const Case& c : cases) {
        QFile::remove(record);
        QFile::remove(bin.filePath("xdg-open"));
        // An empty script means no xdg-open file is written, which is the "no opener" case.
        if (*c.script) {
            QFile script(bin.filePath("xdg-open"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(c.script);
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // For script cases the temporary directory comes first, so its xdg-open wins. Otherwise
        // PATH holds only that directory, which has no xdg-open.
        qputenv("PATH", bin.path().toLocal8Bit() + (*c.script ? ":" + path : QByteArray()));
        QTest::mouseClick(f.main()->toolButton("ToolButton3"), Qt::LeftButton);
        qputenv("PATH", path);
        if (c.helpShown) {
            QTRY_VERIFY2(helpWindow(f) && helpWindow(f)->isVisible(), c.name);
            helpWindow(f)->close();
        } else {
            // The test first waits for the script's record, then waits 300 ms more so a help
            // window shown by mistake would have time to appear.
            QTRY_VERIFY2(QFile::exists(record), c.name);
            QTest::qWait(300);
            QVERIFY2(!helpWindow(f) || !helpWindow(f)->isVisible(), c.name);
        }
        // Both scripts write their first argument. Comparing it shows the opener got the help
        // file's path, even when the script exits with 3 and the help is shown.
        if (*c.script) {
            QTRY_VERIFY2(QFile::exists(record), c.name);
            QFile opened(record);
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QCOMPARE(opened.readAll().trimmed(), QDir(f.dirPath()).filePath("Kelvora.hlp").toLocal8Bit());
        }
    }
    QCOMPARE(boxes.take(), QStringList());
}

void HelpWindowTest::linksInsideThePageJump() {
    // Every href="#name" must have a matching name="name", and links > 0 keeps the loop from
    // passing on a page with no links.
    const QString html = HelpWindow::page({});
    // Every link to a place in the page has its anchor.
    const QRegularExpression link(QStringLiteral("href=\"#([a-z]+)\""));
    int links = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
        ++links;
        QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(m.captured(1))), qPrintable(m.captured(1)));
    }
    QVERIFY(links > 0);

    // setSource with a fragment-only URL scrolls to that anchor. The scroll bar leaving 0 proves
    // the jump happened.
    HelpWindow window(nullptr);
    window.browser()->setHtml(html);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = window.browser()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    window.browser()->setSource(QUrl(QStringLiteral("#credits")));
    QTRY_VERIFY(bar->value() > 0);
}

// The credits follow which DLL file names exist in the given directory. The files are created
// empty, so only their names matter.
void HelpWindowTest::creditsOfInstalledLibrariesOnly() {
    QTemporaryDir dir;
    struct Case {
        QStringList installed;
        QStringList shown;
        QStringList notShown;
    };
    const QString tyndale = u8("Tyndale"), osm = u8("OpenStreetMap"), theographic = u8("Theographic"),
                  kachur = u8("Paul Kachur"), none = u8("не установлены");
    const Case cases[] = {
        {{}, {none}, {tyndale, osm, theographic, kachur}},
        {{"TolkovEv.DLL", "Palestina.DLL"}, {tyndale, osm, u8("Natural Earth")}, {theographic, kachur, none}},
        {{"Others.DLL"}, {theographic, kachur, u8("K. Lake")}, {tyndale, osm}},
        {{"TolkovPosl.DLL", "TolkovPavel.DLL", "TolkovApok.DLL"}, {kachur, tyndale, u8("уведомление")}, {osm}},
    };
    for (const Case& c : cases) {
        // Files from the previous case are removed, so each case sees only its own set.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(name));
        for (const QString& name : c.installed) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString page = HelpWindow::page(dir.path().toStdString());
        for (const QString& s : c.shown) QVERIFY2(page.contains(s), qPrintable(c.installed.join(' ') + ": " + s));
        for (const QString& s : c.notShown)
            QVERIFY2(!page.contains(s), qPrintable(c.installed.join(' ') + ": not " + s));
    }
}

// With the resource gone and the opener always failing, each route gives exactly one message. An
// empty Kelvora.hlp changes nothing, and no help window is ever created.
void HelpWindowTest::messageOnlyWhereNothingCanBeShown() {
    test::MessageBoxes boxes;
    test::ReaderFixture f;
    HelpWindow::page({});
    dropHelpPage();  // a program without its help page
    f.state().openDocument = [](const QString&) { return false; };
    for (const auto& [place, command] : threePlaces()) command(f);
    QCOMPARE(boxes.take(), (QStringList{kNoHelp, kNoHelp, kNoHelp}));
    QFile hlp(QDir(f.dirPath()).filePath("Kelvora.hlp"));
    QVERIFY(hlp.open(QIODevice::WriteOnly));
    hlp.close();
    QTest::mouseClick(f.main()->toolButton("ToolButton3"), Qt::LeftButton);
    QCOMPARE(boxes.take(), QStringList{kNoHelp});
    QVERIFY(!helpWindow(f));
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
