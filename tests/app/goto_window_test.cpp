// The go-to dialog and the chapter steps as the reader uses them: the three
// lists, OK, Esc, double clicks, reopening, and "предыдущая глава" /
// "следующая глава" across books, each jump recorded in the history.
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include "app_fixture.h"
#include "core/goto_keys.h"
#include "tests/core/test_text.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

// A real mouse click (or double click) on a list item.
void clickRow(QListWidget* list, int row, bool doubleClick = false) {
    QListWidgetItem* item = list->item(row);
    QVERIFY2(item, qPrintable(QStringLiteral("%1 row %2").arg(list->objectName()).arg(row)));
    list->scrollToItem(item);
    QTRY_VERIFY(list->viewport()->rect().contains(list->visualItemRect(item).center()));
    QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (doubleClick) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList numbers(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << QString::number(i);
    return out;
}

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Puts the caret at p and locates, as a click in the text would.
void caretAt(test::ReaderFixture& f, TextPosition p) {
    f.view()->showRange(p, p);
    f.main()->locateReference();
}

QString chapterPanel(BookNumber b, int c) {
    QString number = QString::number(c);
    return u8(b == 22 ? "Пс." : "Гл.") + number + QString(3 - number.size(), ' ');
}

}  // namespace

class GotoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsAfterStartAndOk();
    void choosingBooksAndChapters();
    void doubleClicks();
    void reopeningKeepsTheChoice();
    void jumpsThatCannotLandWhole();
    void chapterStepsAreRecorded();
    void chapterSteps_data();
    void chapterSteps();  // keeps one reader for all its rows
    void cleanupTestCase() { stepReader_.reset(); }

private:
    std::unique_ptr<test::ReaderFixture> stepReader_;
    GotoDialog* dialog(test::ReaderFixture& f) { return f.app().gotoDialog(); }
    void openDialog(test::ReaderFixture& f) {
        QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton11"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(dialog(f)));
    }
};

void GotoWindowTest::listsAfterStartAndOk() {
    test::ReaderFixture f;
    GotoDialog* d = dialog(f);
    QVERIFY(d->isHidden());
    QCOMPARE(d->objectName(), QString("GotoForm"));
    QCOMPARE(d->windowTitle(), u8("Перейти к ..."));
    // A tool window of the main window: kept above it, not above other programs.
    QVERIFY(d->parentWidget() == f.main() && d->windowType() == Qt::Tool);
    QVERIFY(!d->isModal());

    QStringList books;
    for (const Book& b : f.state().catalogue.books()) books << qs(b.gotoName);
    QCOMPARE(books.size(), 77);
    QCOMPARE(items(d->books()), books);
    QCOMPARE(items(d->chapters()), numbers(50));
    QCOMPARE(items(d->verses()), numbers(31));
    for (QListWidget* l : {d->books(), d->chapters(), d->verses()}) {
        QCOMPARE(l->currentRow(), 0);
        QVERIFY(l->font().bold());
        QCOMPARE(l->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    }
    QCOMPARE(d->findChild<QLabel*>("StaticText2")->text(), u8("Книга") + QString(32, ' '));
    QCOMPARE(d->findChild<QLabel*>("StaticText1")->text(), u8("Глава"));
    QCOMPARE(d->findChild<QLabel*>("StaticText3")->text(), u8("Стих") + QString(3, ' '));
    auto* go = d->findChild<QPushButton*>("GO");
    auto* cancel = d->findChild<QPushButton*>("BitBtn2");
    QVERIFY(go && cancel);
    QCOMPARE(go->text(), QString("OK"));
    QCOMPARE(cancel->text(), u8("Отмена"));
    QVERIFY(go->isDefault());
    QVERIFY(!go->icon().isNull() && !cancel->icon().isNull());
    QVERIFY(go->x() < cancel->x());

    // The start-up place, then a book opened from the tree, then OK.
    f.openNode("Исход");
    const TextPosition exodus = f.state().catalogue.book(2).startOffset;
    QCOMPARE(f.view()->selectionStart(), exodus);
    openDialog(f);
    QCOMPARE(d->books()->currentRow(), 0);  // showing changes nothing
    QTest::mouseClick(go, Qt::LeftButton);
    QVERIFY(d->isHidden());
    const TextPosition genesis11 = test::verseLine(1, 1, 1);
    QCOMPARE(f.view()->selectionStart(), genesis11);
    QCOMPARE(f.view()->selectionLength(), 0);
    QCOMPARE(f.view()->firstVisibleLine(), f.state().text->lineOf(genesis11));
    QCOMPARE(f.panels(), (QStringList{u8("Быт."), u8("Гл.1  "), u8("Ст.1"), ""}));
    QCOMPARE(f.main()->windowTitle(), u8("Бытие"));
    QCOMPARE(f.state().history.count(), 2);
    QCOMPARE(f.state().history.at(2), genesis11);

    // "Назад" returns to the place before the jump, then to the start-up place.
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), exodus);
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), 0);
    f.main()->actions()->forward->trigger();
    f.main()->actions()->forward->trigger();
    QCOMPARE(f.view()->selectionStart(), genesis11);
}

void GotoWindowTest::choosingBooksAndChapters() {
    test::ReaderFixture f;
    GotoDialog* d = dialog(f);
    const BookCatalogue& cat = f.state().catalogue;
    openDialog(f);

    // Psalms: 150 chapters; psalm 118 has 176 verses.
    clickRow(d->books(), 21);
    QCOMPARE(d->books()->currentItem()->text(), qs(cat.book(22).gotoName));
    QCOMPARE(items(d->chapters()), numbers(150));
    QCOMPARE(items(d->verses()), numbers(cat.verseCount(22, 1)));
    clickRow(d->chapters(), 117);
    QCOMPARE(d->verses()->count(), 176);
    QCOMPARE(d->verses()->currentRow(), 0);

    // A verse chosen, then another chapter: the verse goes back to 1. A click
    // on the book already chosen sends chapter and verse back to 1 as well.
    clickRow(d->verses(), 9);
    clickRow(d->chapters(), 22);
    QCOMPARE(d->verses()->currentRow(), 0);
    QCOMPARE(d->verses()->count(), cat.verseCount(22, 23));
    clickRow(d->verses(), 2);
    clickRow(d->books(), 21);
    QCOMPARE(d->chapters()->currentRow(), 0);
    QCOMPARE(d->verses()->currentRow(), 0);

    // Keys move the selection as clicks do.
    d->books()->setFocus();
    QTest::keyClick(d->books(), Qt::Key_Down);
    QCOMPARE(d->books()->currentRow(), 22);
    QCOMPARE(d->chapters()->count(), cat.book(23).chapterCount);
    QTest::keyClick(d->books(), Qt::Key_Up);
    QCOMPARE(d->chapters()->count(), 150);
    d->chapters()->setFocus();
    for (int i = 0; i < 22; ++i) QTest::keyClick(d->chapters(), Qt::Key_Down);
    QCOMPARE(d->chapters()->currentRow(), 22);
    QCOMPARE(d->verses()->count(), cat.verseCount(22, 23));

    // Enter acts as OK: Psalms 23:1 lands on the first verse line after "Пс.23".
    QTest::keyClick(d->chapters(), Qt::Key_Return);
    QVERIFY(d->isHidden());
    QCOMPARE(f.view()->selectionStart(), test::verseLine(22, 23, 1));
    QCOMPARE(f.panels(), (QStringList{u8("Пс."), u8("Пс.23 "), u8("Ст.1"), ""}));
    QCOMPARE(f.state().history.count(), 1);

    // Chapter 1 of a book with ten and more chapters is "Гл.1", not "Гл.10".
    openDialog(f);
    clickRow(d->books(), 53);
    clickRow(d->verses(), 4);
    QTest::mouseClick(d->findChild<QPushButton*>("GO"), Qt::LeftButton);
    QCOMPARE(f.view()->selectionStart(), test::verseLine(54, 1, 5));
    QCOMPARE(f.panels(), (QStringList{u8("Ин."), u8("Гл.1  "), u8("Ст.5"), ""}));
    QCOMPARE(f.state().history.count(), 2);
}

void GotoWindowTest::doubleClicks() {
    test::ReaderFixture f;
    GotoDialog* d = dialog(f);
    enum List { Books, Chapters, Verses };
    struct Case {
        const char* what;
        int bookRow, chapterRow, verseRow;  // the choice before the double click
        List list;
        int row;   // the item double-clicked
        BookNumber b;
        int c, v;  // where it lands
    };
    const Case cases[] = {
        // The book already chosen: chapter and verse go back to 1.
        {"book", 1, 3, 5, Books, 1, 2, 1, 1},
        // A chapter: the verse goes back to 1.
        {"chapter", 0, 0, 6, Chapters, 4, 1, 5, 1},
        // A verse: as it stands.
        {"verse", 0, 4, 0, Verses, 6, 1, 5, 7},
    };
    int recorded = 0;
    for (const Case& c : cases) {
        openDialog(f);
        clickRow(d->books(), c.bookRow);
        clickRow(d->chapters(), c.chapterRow);
        clickRow(d->verses(), c.verseRow);
        QListWidget* target = c.list == Books ? d->books() : c.list == Chapters ? d->chapters() : d->verses();
        clickRow(target, c.row, true);
        QVERIFY2(d->isHidden(), c.what);
        QCOMPARE(f.view()->selectionStart(), test::verseLine(c.b, c.c, c.v));
        QCOMPARE(f.panel(2), u8("Ст.") + QString::number(c.v));
        QCOMPARE(f.state().history.count(), ++recorded);
        QCOMPARE(f.state().history.at(recorded), test::verseLine(c.b, c.c, c.v));
    }
}

void GotoWindowTest::reopeningKeepsTheChoice() {
    test::ReaderFixture f;
    GotoDialog* d = dialog(f);
    openDialog(f);
    clickRow(d->books(), 53);  // John
    clickRow(d->chapters(), 2);
    clickRow(d->verses(), 15);
    QTest::mouseClick(d->findChild<QPushButton*>("GO"), Qt::LeftButton);
    const TextPosition john316 = test::verseLine(54, 3, 16);
    QCOMPARE(f.view()->selectionStart(), john316);
    QCOMPARE(f.panels(), (QStringList{u8("Ин."), u8("Гл.3  "), u8("Ст.16"), ""}));

    // Other navigation meanwhile.
    f.openNode("Бытие");
    f.main()->actions()->nextChapter->trigger();
    QCOMPARE(f.panel(0), u8("Быт."));

    // Ctrl+G, as the program's hotkey, shows the dialog with the last choice.
    f.main()->tray()->hotkey(Qt::ControlModifier | Qt::Key_G);
    QTRY_VERIFY(d->isVisible());
    QCOMPARE(d->books()->currentRow(), 53);
    QCOMPARE(d->chapters()->currentRow(), 2);
    QCOMPARE(d->verses()->currentRow(), 15);
    QCOMPARE(d->chapters()->count(), 21);
    QCOMPARE(d->verses()->count(), f.state().catalogue.verseCount(54, 3));

    // Esc and "Отмена" only hide it: the view, history and lists stay.
    const TextPosition before = f.view()->selectionStart();
    const int recorded = f.state().history.count();
    d->activateWindow();
    QTest::keyClick(d->verses(), Qt::Key_Escape);
    QVERIFY(d->isHidden());
    openDialog(f);
    clickRow(d->verses(), 3);
    QTest::mouseClick(d->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    QVERIFY(d->isHidden());
    QCOMPARE(f.view()->selectionStart(), before);
    QCOMPARE(f.state().history.count(), recorded);
    openDialog(f);
    QCOMPARE(d->verses()->currentRow(), 3);
    QCOMPARE(d->books()->currentRow(), 53);

    // The system-wide Ctrl+G reaches the program from another window.
    d->hide();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+g")});
    QTRY_VERIFY(d->isVisible());
    QCOMPARE(d->verses()->currentRow(), 3);
}

void GotoWindowTest::jumpsThatCannotLandWhole() {
    test::ReaderFixture f;
    const TextPosition lev14 = test::chapterLine(3, 14);
    // A verse the chapter lacks never lands in a later chapter or book: the
    // chapter line is shown, located and recorded.
    f.main()->goToChapterVerse(chapterKey(14), verseKey(90), f.state().catalogue.book(3).startOffset);
    QCOMPARE(f.view()->selectionStart(), lev14);
    QCOMPARE(f.panels(), (QStringList{u8("Лев."), u8("Гл.14 "), u8("Ст."), ""}));
    QCOMPARE(f.state().history.count(), 1);
    QCOMPARE(f.state().history.at(1), lev14);
    // A chapter key not found from the start does not move the view.
    f.main()->goToChapterVerse(chapterKey(99), verseKey(1), f.state().catalogue.book(77).startOffset);
    QCOMPARE(f.view()->selectionStart(), lev14);
    QCOMPARE(f.state().history.count(), 1);
    QCOMPARE(f.panel(0), u8("Лев."));
}

void GotoWindowTest::chapterSteps_data() {
    QTest::addColumn<int>("fromBook");
    QTest::addColumn<int>("fromChapter");  // 0: the book's title line; -1: the preface before chapter 1
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("toBook");  // 0: nothing happens
    QTest::addColumn<int>("toChapter");
    QTest::newRow("Быт. 5 вперёд") << 1 << 5 << true << 1 << 6;
    QTest::newRow("Быт. 50 вперёд") << 1 << 50 << true << 2 << 1;
    QTest::newRow("Исх. 1 назад") << 2 << 1 << false << 1 << 50;
    QTest::newRow("Быт. 1 назад: ничего") << 1 << 1 << false << 0 << 0;
    QTest::newRow("Быт. заглавие назад: ничего") << 1 << 0 << false << 0 << 0;
    QTest::newRow("Откр. 22 вперёд: ничего") << 77 << 22 << true << 0 << 0;
    QTest::newRow("Откр. 21 вперёд") << 77 << 21 << true << 77 << 22;
    QTest::newRow("Пс. 150 вперёд") << 22 << 150 << true << 23 << 1;
    QTest::newRow("Притч. 1 назад") << 23 << 1 << false << 22 << 150;
    QTest::newRow("Иов 42 вперёд") << 21 << 42 << true << 22 << 1;
    QTest::newRow("Пс. 118 назад") << 22 << 118 << false << 22 << 117;
    QTest::newRow("Авд. 1 вперёд") << 38 << 1 << true << 39 << 1;
    QTest::newRow("Авд. 1 назад") << 38 << 1 << false << 37 << 9;
    QTest::newRow("Мал. 4 вперёд") << 46 << 4 << true << 47 << 1;
    QTest::newRow("1 Мак. 1 назад") << 47 << 1 << false << 46 << 4;
    QTest::newRow("3 Езд. 16 вперёд") << 50 << 16 << true << 51 << 1;
    QTest::newRow("Мф. 1 назад") << 51 << 1 << false << 50 << 16;
    QTest::newRow("Ин. заглавие вперёд") << 54 << 0 << true << 54 << 2;
    QTest::newRow("Сир. предисловие вперёд") << 27 << -1 << true << 27 << 1;
    QTest::newRow("Сир. предисловие назад") << 27 << -1 << false << 26 << 19;
    QTest::newRow("Сир. 1 назад") << 27 << 1 << false << 26 << 19;
}

void GotoWindowTest::chapterSteps() {
    QFETCH(int, fromBook);
    QFETCH(int, fromChapter);
    QFETCH(bool, forward);
    QFETCH(int, toBook);
    QFETCH(int, toChapter);
    if (!stepReader_) stepReader_ = std::make_unique<test::ReaderFixture>();
    test::ReaderFixture* f = stepReader_.get();

    const ScriptureText& text = *f->state().text;
    const TextPosition bookStart = f->state().catalogue.book(fromBook).startOffset;
    // Verse 2 of the chapter, the title line, or the first preface verse (the
    // line after "Предисловие:").
    TextPosition from = fromChapter > 0    ? test::verseLine(fromBook, fromChapter, 2)
                        : fromChapter == 0 ? bookStart
                                           : text.lineStart(text.lineOf(bookStart) + 2);
    caretAt(*f, from);
    const QStringList before = f->panels();
    const int recorded = f->state().history.count();
    QTest::mouseClick(f->main()->findChild<QToolButton*>(forward ? "ToolButton4" : "ToolButton2"), Qt::LeftButton);
    if (toBook == 0) {
        QCOMPARE(f->view()->selectionStart(), from);
        QCOMPARE(f->panels(), before);
        QCOMPARE(f->state().history.count(), recorded);
    } else {
        const TextPosition target = test::verseLine(toBook, toChapter, 1);
        QCOMPARE(f->view()->selectionStart(), target);
        QCOMPARE(f->panels(), (QStringList{qs(f->state().catalogue.book(toBook).abbreviation),
                                           chapterPanel(toBook, toChapter), u8("Ст.1"), ""}));
        QCOMPARE(f->main()->windowTitle(), qs(f->state().catalogue.book(toBook).fullName));
        QCOMPARE(f->state().history.count(), recorded + 1);
        QCOMPARE(f->state().history.at(recorded + 1), target);
    }
}

void GotoWindowTest::chapterStepsAreRecorded() {
    test::ReaderFixture f;
    caretAt(f, test::verseLine(1, 49, 20));  // a place reached by no jump
    for (int i = 0; i < 3; ++i) QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton4"), Qt::LeftButton);
    QCOMPARE(f.panels(), (QStringList{u8("Исх."), u8("Гл.2  "), u8("Ст.1"), ""}));
    QCOMPARE(f.state().history.count(), 3);
    const TextPosition back[] = {test::verseLine(2, 1, 1), test::verseLine(1, 50, 1), 0};
    for (TextPosition p : back) {
        f.main()->actions()->back->trigger();
        QCOMPARE(f.view()->selectionStart(), p);
    }
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), 0);
    // A step back from the place "Назад" showed goes on from there.
    f.main()->actions()->forward->trigger();
    QCOMPARE(f.panel(1), u8("Гл.50 "));
    QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton2"), Qt::LeftButton);
    QCOMPARE(f.view()->selectionStart(), test::verseLine(1, 49, 1));
    QCOMPARE(f.state().history.count(), 4);
}

QTEST_MAIN(GotoWindowTest)
#include "goto_window_test.moc"
