// The text view's context menu, the clipboard and the view's keys, as the
// reader uses them: right clicks, menu items, the copy-verse hotkey, keys.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

#include "../core/test_text.h"
#include "app/context_menu.h"
#include "app_fixture.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

// Position of a fragment (UTF-8) in verse v of chapter c of book b, plus an offset.
TextPosition inVerse(BookNumber b, int c, int v, const char* fragment, int offset = 0) {
    const ScriptureText& t = test::text();
    const TextPosition line = test::verseLine(b, c, v);
    const size_t at = t.line(t.lineOf(line)).find(test::w(fragment));
    if (at == std::string_view::npos) qFatal("fragment not in verse: %s", fragment);
    return line + static_cast<TextPosition>(at) + offset;
}

// The verse text of a verse line (after its second TAB), as UTF-16.
QString verseText(BookNumber b, int c, int v) {
    std::string_view line = test::text().line(test::text().lineOf(test::verseLine(b, c, v)));
    return qs(line.substr(line.find('\t', 1) + 1));
}

// Puts the caret at p as a navigation does: select, then locate.
void caretAt(test::ReaderFixture& f, TextPosition p) {
    f.view()->showRange(p, p);
    f.main()->locateReference();
}

// The clipboard as another program reads it. The program owns the
// clipboard and answers xclip from its event loop, so keep that loop turning.
QString readClipboard() {
    QProcess p;
    p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!p.waitForStarted(3000)) return QStringLiteral("<xclip did not start>");
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 5000) QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("<xclip hung>");
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Puts a text on the clipboard from another program, so that a later check
// sees whether the reader took the clipboard over.
void writeClipboardElsewhere(const QString& text) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard"});
    p.waitForStarted(3000);
    p.write(text.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(3000);  // xclip forks and stays as the owner in the background
    QTest::qWait(100);
}

void pressOnDesktop(const char* keys) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

const char* const kJohn316 =
    "[Ин.3:16] Ибо так возлюбил Бог мир, что отдал Сына Своего Единородного, дабы всякий, верующий в Него, не "
    "погиб, но имел жизнь вечную.";

}  // namespace

class ContextMenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void itemsInOrder();
    void preparedCaptionsFollowTheCaret();
    void wordSurvivesAnOpeningWithoutOne();
    void bookmarkItemFollowsTheStrip();
    void rightClickOpensThePreparedMenu();
    void copyVerseThroughTheMenu();
    void copySelection();
    void copyVerseHotkey();
    void commandKeysActOnceInTheWindow();
    void everyKeyRelocates();
    void typedCharactersAreSwallowed();
};

void ContextMenuTest::initTestCase() {
    if (QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-version")}) != 0)
        QSKIP("xclip is needed to read the clipboard");
}

void ContextMenuTest::cleanupTestCase() {
    // Taking the clipboard back ends the xclip left holding it.
    QGuiApplication::clipboard()->setText(QString());
    QTest::qWait(100);
}

void ContextMenuTest::itemsInOrder() {
    test::ReaderFixture f;
    ContextMenu* menu = f.main()->contextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QString("PopupMenu1"));
    struct Item {
        const char* name;
        const char* caption;  // nullptr: a separator
        const char* shortcut;
    };
    const Item items[] = {
        {"FindWord", "Найти слово...", ""},
        {"Find", "Найти текст", "Ctrl+F"},
        {"N6", nullptr, ""},
        {"Goto_", "Перейти к ...", "Ctrl+G"},
        {"N7", nullptr, ""},
        {"Zakladka", "Установить закладку", ""},
        {"HideZakl", "Скрыть закладки", ""},
        {"N8", nullptr, ""},
        {"Copy_", "Копировать выделенный фрагмент в буфер", "Ctrl+C"},
        {"N11", "Копировать стих", "Ctrl+Alt+C"},
        {"N9", nullptr, ""},
        {"About", "О программе", ""},
        {"SystemWideKeysSeparator", nullptr, ""},
        {"SystemWideKeys", "Сочетания клавиш во всей системе", ""},
    };
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 14);
    for (int i = 0; i < 14; ++i) {
        QAction* a = actions[i];
        QCOMPARE(a->objectName(), QString(items[i].name));
        QCOMPARE(a->isSeparator(), items[i].caption == nullptr);
        if (items[i].caption) QCOMPARE(a->text(), u8(items[i].caption));
        QCOMPARE(a->shortcut(), QKeySequence(QString(items[i].shortcut)));
        if (*items[i].shortcut) QVERIFY(a->isShortcutVisibleInContextMenu());
    }
    // The tray menu offers the same choice.
    QVERIFY(f.main()->tray()->menu()->actions().contains(menu->item(ContextMenu::SystemWideKeys)));
}

void ContextMenuTest::preparedCaptionsFollowTheCaret() {
    test::ReaderFixture f;
    ContextMenu* menu = f.main()->contextMenu();
    const ScriptureText& t = *f.state().text;
    const Book& john = f.state().catalogue.book(54);
    struct Case {
        const char* what;
        TextPosition caret;
        const char* word;       // caption of item 0
        const char* reference;  // after "Копировать стих: "; empty: disabled
    };
    const Case cases[] = {
        {"inside a word of John 3:16", inVerse(54, 3, 16, "возлюбил", 3), "Найти слово: \"возлюбил\"", "Ин.3:16"},
        {"right after a word", inVerse(54, 3, 16, "возлюбил", 8), "Найти слово: \"возлюбил\"", "Ин.3:16"},
        {"Psalm 22:1", inVerse(22, 22, 1, "Давида"), "Найти слово:", "Пс.22:1"},
        {"a verse with a figure in it", inVerse(1, 5, 3, "лет и", 1), "Найти слово: \"лет\"", "Быт.5:3"},
        {"right after a one-letter word", inVerse(1, 1, 1, "и землю", 1), "Найти слово:", "Быт.1:1"},
        {"right after the е of её", inVerse(53, 7, 47, "её", 1), "Найти слово:", "Лк.7:47"},
        {"on the verse number", test::verseLine(54, 3, 16) + 1, "Найти слово:", ""},
        {"just before the CR", t.lineEnd(t.lineOf(test::verseLine(54, 3, 16))), "Найти слово:", ""},
        {"on a chapter line", test::chapterLine(54, 3) + 2, "Найти слово: \"Гл\"", ""},
        {"on a title line", john.startOffset + 4, "Найти слово: \"ЕВАНГЕЛИЕ\"", ""},
        {"at the start of the text", 0, "Найти слово:", ""},
        {"at the end of the text", t.size(), "Найти слово:", ""},
    };
    for (const Case& k : cases) {
        caretAt(f, k.caret);
        f.main()->contextMenu()->prepareForCaret();
        const QString ref = u8(k.reference);
        QVERIFY2(menu->item(0)->text() == u8(k.word), k.what);
        QVERIFY2(menu->item(0)->isEnabled() == (u8(k.word) != u8("Найти слово:")), k.what);
        QVERIFY2(menu->item(9)->text() == u8("Копировать стих: ") + ref, k.what);
        QVERIFY2(menu->item(9)->isEnabled() == !ref.isEmpty(), k.what);
    }
    // The verse offered is the whole verse, a figure inside it included.
    caretAt(f, inVerse(1, 5, 3, "Адам"));
    f.main()->contextMenu()->prepareForCaret();
    QCOMPARE(qs(menu->caretState().verse()), verseText(1, 5, 3));
    QVERIFY(verseText(1, 5, 3).contains("230"));
}

void ContextMenuTest::wordSurvivesAnOpeningWithoutOne() {
    test::ReaderFixture f;
    caretAt(f, inVerse(54, 3, 16, "возлюбил", 3));
    f.main()->contextMenu()->prepareForCaret();
    QCOMPARE(qs(f.state().wordAtCaret), u8("возлюбил"));
    caretAt(f, inVerse(1, 1, 1, "и землю", 1));
    f.main()->contextMenu()->prepareForCaret();
    QVERIFY(!f.main()->contextMenu()->item(0)->isEnabled());
    QCOMPARE(qs(f.state().wordAtCaret), u8("возлюбил"));
}

void ContextMenuTest::bookmarkItemFollowsTheStrip() {
    test::ReaderFixture f;
    QAction* hide = f.main()->contextMenu()->item(6);
    f.main()->contextMenu()->prepareForCaret();
    QCOMPARE(hide->text(), u8("Показать закладки"));
    f.main()->bookmarkBar()->strip()->show();
    f.main()->contextMenu()->prepareForCaret();
    QCOMPARE(hide->text(), u8("Скрыть закладки"));
    f.main()->bookmarkBar()->strip()->hide();
    f.main()->contextMenu()->prepareForCaret();
    QCOMPARE(hide->text(), u8("Показать закладки"));
}

void ContextMenuTest::rightClickOpensThePreparedMenu() {
    test::ReaderFixture f;
    ContextMenu* menu = f.main()->contextMenu();
    const TextPosition caret = inVerse(54, 3, 16, "возлюбил", 3);
    caretAt(f, caret);
    QVERIFY(!menu->isVisible());
    QList<QSignalSpy*> spies;
    for (QAction* a : menu->actions()) spies << new QSignalSpy(a, &QAction::triggered);

    // A real right click on the text: the caret stays where it was.
    f.main()->activateWindow();
    const QPoint at = f.view()->viewport()->mapToGlobal(f.view()->cursorRect().center() + QPoint(0, 40));
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.view()->selectionStart(), caret);
    QCOMPARE(menu->item(0)->text(), u8("Найти слово: \"возлюбил\""));
    QCOMPARE(menu->item(9)->text(), u8("Копировать стих: Ин.3:16"));
    QVERIFY(menu->item(9)->isEnabled());
    QCOMPARE(qs(f.state().wordAtCaret), u8("возлюбил"));

    // Escape closes it without running anything.
    pressOnDesktop("Escape");
    QTRY_VERIFY(!menu->isVisible());
    for (QSignalSpy* s : spies) QCOMPARE(s->count(), 0);
    qDeleteAll(spies);

    // A context menu event at the caret (as the menu key gives one) opens it too.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, f.view()->cursorRect().center(),
                            f.view()->viewport()->mapToGlobal(f.view()->cursorRect().center()));
    QApplication::sendEvent(f.view()->viewport(), &event);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

void ContextMenuTest::copyVerseThroughTheMenu() {
    test::ReaderFixture f;
    ContextMenu* menu = f.main()->contextMenu();
    caretAt(f, inVerse(54, 3, 16, "возлюбил", 3));
    emit menu->aboutToShow();
    menu->item(9)->trigger();
    QCOMPARE(readClipboard(), u8(kJohn316));
    QVERIFY(menu->caretState().reference().empty());

    // A copy uses the preparation up: without a new opening nothing is copied.
    writeClipboardElsewhere("elsewhere");
    f.main()->actions()->copyVerse->trigger();
    QCOMPARE(readClipboard(), QString("elsewhere"));

    // Each opening prepares the reference again, so a second copy carries it too.
    emit menu->aboutToShow();
    menu->item(9)->trigger();
    QCOMPARE(readClipboard(), u8(kJohn316));

    // A verse with a figure in its text comes whole.
    caretAt(f, inVerse(1, 5, 3, "лет и"));
    emit menu->aboutToShow();
    menu->item(9)->trigger();
    QCOMPARE(readClipboard(), u8("[Быт.5:3] ") + verseText(1, 5, 3));
    caretAt(f, inVerse(22, 22, 1, "Давида"));
    emit menu->aboutToShow();
    menu->item(9)->trigger();
    QCOMPARE(readClipboard(), u8("[Пс.22:1] ") + verseText(22, 22, 1));
}

void ContextMenuTest::copySelection() {
    test::ReaderFixture f;
    // John 3:16 and 3:17 selected from the verse text of 16 to the end of 17.
    const ScriptureText& t = *f.state().text;
    const TextPosition from = inVerse(54, 3, 16, "Ибо так");
    const TextPosition to = t.lineEnd(t.lineOf(test::verseLine(54, 3, 17)));
    f.view()->select(from, to);
    const QString expected = verseText(54, 3, 16) + "\n\t17\t" + verseText(54, 3, 17);

    f.main()->contextMenu()->item(8)->trigger();
    QCOMPARE(readClipboard(), expected);

    writeClipboardElsewhere("elsewhere");
    QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton8"), Qt::LeftButton);
    QCOMPARE(readClipboard(), expected);

    // Ctrl+C in the view copies it as well.
    writeClipboardElsewhere("elsewhere");
    f.view()->setFocus();
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(readClipboard(), expected);
}

void ContextMenuTest::copyVerseHotkey() {
    test::ReaderFixture f;
    caretAt(f, inVerse(54, 3, 16, "возлюбил", 3));
    writeClipboardElsewhere("elsewhere");

    // Another window has the focus: the system-wide key still copies the verse.
    QWidget other;
    other.setWindowTitle("other");
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    pressOnDesktop("ctrl+alt+c");
    QTRY_COMPARE(readClipboard(), u8(kJohn316));
    QVERIFY(!f.main()->contextMenu()->isVisible());
    // And again, each press preparing the verse anew.
    writeClipboardElsewhere("elsewhere");
    pressOnDesktop("ctrl+alt+c");
    QTRY_COMPARE(readClipboard(), u8(kJohn316));

    // On a chapter line there is no verse: the clipboard is left alone.
    caretAt(f, test::chapterLine(54, 3) + 1);
    writeClipboardElsewhere("elsewhere");
    pressOnDesktop("ctrl+alt+c");
    QTest::qWait(300);
    QCOMPARE(readClipboard(), QString("elsewhere"));
    QVERIFY(!f.main()->contextMenu()->item(9)->isEnabled());

    // While the window is hidden the key does nothing.
    caretAt(f, inVerse(54, 3, 16, "возлюбил", 3));
    f.main()->tray()->minimiseCommand();
    QVERIFY(f.main()->isHidden());
    pressOnDesktop("ctrl+alt+c");
    QTest::qWait(300);
    QCOMPARE(readClipboard(), QString("elsewhere"));
}

void ContextMenuTest::commandKeysActOnceInTheWindow() {
    test::ReaderFixture f;
    ContextMenu* menu = f.main()->contextMenu();
    // The last opening found no verse and disabled its item: the key prepares anew all the same.
    caretAt(f, test::chapterLine(54, 3) + 1);
    menu->prepareForCaret();
    QVERIFY(!menu->item(ContextMenu::CopyVerse)->isEnabled());
    caretAt(f, inVerse(54, 3, 16, "возлюбил", 3));
    writeClipboardElsewhere("elsewhere");
    QMap<QString, QSignalSpy*> spies;
    for (QAction* a : menu->actions()) spies.insert(a->objectName(), new QSignalSpy(a, &QAction::triggered));
    f.main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main()));
    f.view()->setFocus();
    // Sent to the window as the keyboard would, not through the desktop grab.
    QTest::keyClick(f.view(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);  // the view's own copy, no command
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTest::qWait(50);
    for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
        const bool once = it.key() == "Find" || it.key() == "Goto_" || it.key() == "N11";
        QVERIFY2((*it)->count() == (once ? 1 : 0), qPrintable(it.key()));
    }
    QTRY_COMPARE(readClipboard(), u8(kJohn316));
    QVERIFY(f.app().findDialog()->isVisible() && f.app().gotoDialog()->isVisible());
    qDeleteAll(spies);
}

void ContextMenuTest::everyKeyRelocates() {
    test::ReaderFixture f;
    caretAt(f, 0);
    QCOMPARE(f.panel(0), u8("Быт."));
    f.view()->setFocus();
    // The caret moves without a locate; a key that moves nothing, going down
    // and then up, locates each time.
    f.view()->select(inVerse(54, 3, 16, "возлюбил"), inVerse(54, 3, 16, "возлюбил"));
    QTest::keyPress(f.view(), Qt::Key_Shift);
    QCOMPARE(f.panels(), (QStringList{u8("Ин."), u8("Гл.3  "), u8("Ст.16"), ""}));
    f.view()->select(inVerse(22, 22, 1, "Давида"), inVerse(22, 22, 1, "Давида"));
    QTest::keyRelease(f.view(), Qt::Key_Shift);
    QCOMPARE(f.panels(), (QStringList{u8("Пс."), u8("Пс.22 "), u8("Ст.1"), ""}));
    // Navigation keys move the caret and the status bar follows.
    QTest::keyClick(f.view(), Qt::Key_Down);
    QCOMPARE(f.panel(2), u8("Ст.2"));
    QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.panel(0), qs(f.state().catalogue.book(77).abbreviation));
    QCOMPARE(f.view()->selectionStart(), f.state().text->size());
    QTest::keyClick(f.view(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.view()->selectionStart(), 0);
    QCOMPARE(f.panels(), (QStringList{u8("Быт."), "", "", ""}));
}

void ContextMenuTest::typedCharactersAreSwallowed() {
    test::ReaderFixture f;
    const TextPosition caret = inVerse(54, 3, 16, "возлюбил");
    caretAt(f, caret);
    f.view()->setFocus();
    const std::string characters(f.view()->text().bytes());
    const int top = f.view()->firstVisibleLine();
    QTest::keyClicks(f.view(), "abc xyz");
    for (QChar ch : u8("слово "))  // Cyrillic letters as a Russian layout types them
        QTest::sendKeyEvent(QTest::Click, f.view(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(f.view(), key);
    QVERIFY(f.view()->text().bytes() == characters);
    QCOMPARE(f.view()->selectionStart(), caret);
    QCOMPARE(f.view()->firstVisibleLine(), top);  // a blank does not page the view either
    QCOMPARE(f.panel(2), u8("Ст.16"));
}

QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
