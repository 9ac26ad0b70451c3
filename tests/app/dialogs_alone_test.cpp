// Each dialog made on its own, with no reader around it: what the user does
// in it comes out as a request, and nothing else happens.
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/goto_dialog.h"
#include "app/group_box_edit.h"
#include "app/not_found_prompt.h"
#include "core/goto_keys.h"

using namespace kelvora;

namespace {
// Turns UTF-8 literals into QString, so the Cyrillic cases compare equal to the text the dialogs
// emit.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

class DialogsAloneTest : public QObject {
    Q_OBJECT
private slots:
    void gotoDialogAsksForTheChosenVerse();
    void findDialogAsksOnlyForMeantSearches();
    void foundListAsksForTheChosenOccurrence();
    void notFoundPromptSaysWhenDeclined();
};

// Rows are zero-based and keys one-based: chapter row 2 must ask for chapterKey(3), verse row 15
// for verseKey(16), and book row 53 for the start offset of book 54. One click on GO gives one
// request and one jumpDone, and the dialog hides itself.
void DialogsAloneTest::gotoDialogAsksForTheChosenVerse() {
    ReaderState state;
    GotoDialog d(state);
    QSignalSpy asked(&d, &GotoDialog::goToRequested);
    QSignalSpy done(&d, &GotoDialog::jumpDone);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.books()->setCurrentRow(53);  // John
    d.chapters()->setCurrentRow(2);
    d.verses()->setCurrentRow(15);
    QTest::mouseClick(d.findChild<QPushButton*>("GO"), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].value<std::string>(), chapterKey(3));
    QCOMPARE(asked[0][1].value<std::string>(), verseKey(16));
    QCOMPARE(asked[0][2].value<TextPosition>(), state.catalogue.book(54).startOffset);
    QCOMPARE(done.count(), 1);
    QVERIFY(d.isHidden());
    // Cancel asks for nothing.
    d.show();
    // The button named BitBtn2 hides the dialog, and the spy count stays at the one earlier
    // request.
    QTest::mouseClick(d.findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QVERIFY(d.isHidden());
}

void DialogsAloneTest::findDialogAsksOnlyForMeantSearches() {
    ReaderState state;
    FindDialog d(state);
    QSignalSpy asked(&d, &FindDialog::searchRequested);
    QSignalSpy opened(&d, &FindDialog::opened);
    d.show();
    QCOMPARE(opened.count(), 1);
    // Each text is paired with whether one click must ask for it. Only two of the five cases
    // expect a request.
    const struct {
        const char* text;
        bool asks;
    } cases[] = {{"свет", true}, {"и", false}, {"Гл.", false}, {"3 Цар", false}, {"ab", true}};
    for (const auto& c : cases) {
        d.setSearchText(u8(c.text));
        QTest::mouseClick(d.findChild<QPushButton*>("B1"), Qt::LeftButton);
        // takeFirst both checks and consumes the request, so the next isEmpty proves there was no
        // second one. For a case that must not ask, the whole comparison is false only if nothing
        // came or the text differs.
        QCOMPARE(!asked.isEmpty() && asked.takeFirst()[0].toString() == u8(c.text), c.asks);
        QVERIFY(asked.isEmpty());
    }
}

void DialogsAloneTest::foundListAsksForTheChosenOccurrence() {
    FoundList list;
    QSignalSpy chosen(&list, &FoundList::occurrenceChosen);
    // Each result is a position and its text, and 4 is passed along beside them. A click on row 1
    // must report 250 and hand back the 4 unchanged.
    list.setResults({{100, "a"}, {250, "b"}, {900, "c"}}, 4);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QListView* view = list.list();
    // Mouse events go to the viewport, so the click lands at the centre of row 1's visual
    // rectangle there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].value<TextPosition>(), 250);
    QCOMPARE(chosen[0][1].value<TextPosition>(), 4);
}

void DialogsAloneTest::notFoundPromptSaysWhenDeclined() {
    NotFoundPrompt prompt;
    QSignalSpy declined(&prompt, &NotFoundPrompt::declined);
    // ask shows the prompt again on each pass, and either button hides it. The count after the
    // loop shows that only one of the two emits declined.
    for (const char* button : {"Button1", "Button2"}) {
        prompt.ask(u8("тьма"));
        QVERIFY(prompt.isVisible());
        QTest::mouseClick(prompt.findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(prompt.isHidden());
    }
    QCOMPARE(declined.count(), 1);  // "Нет" only
}

QTEST_MAIN(DialogsAloneTest)
#include "dialogs_alone_test.moc"
