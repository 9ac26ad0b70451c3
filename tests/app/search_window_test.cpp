// The search as a user meets it: the find dialog, the found-words list with
// its highlight and history, the not-found prompt and the captioned edit.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStatusBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include "app/commentary_window.h"
#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/group_box_edit.h"
#include "app/not_found_prompt.h"
#include "app_fixture.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

FindDialog* findForm(test::ReaderFixture& f) { return f.app().findDialog(); }
FoundList* listForm(test::ReaderFixture& f) { return f.app().foundList(); }

template <class T>
T* control(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w) qWarning("no control %s", name);
    return w;
}

// Opens the dialog from the toolbar, types the text and presses Найти.
void search(test::ReaderFixture& f, const char* text, bool matchCase = false) {
    if (!findForm(f)->isVisible()) QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton1"), Qt::LeftButton);
    QVERIFY(findForm(f)->isVisible());
    findForm(f)->setSearchText(u8(text));
    control<QCheckBox>(findForm(f), "CB1")->setChecked(matchCase);
    QTest::mouseClick(control<QPushButton>(findForm(f), "B1"), Qt::LeftButton);
}

// A real click on a line of the found list.
void clickEntry(test::ReaderFixture& f, int row) {
    QListView* lb = listForm(f)->list();
    const QModelIndex index = lb->model()->index(row, 0);
    lb->scrollTo(index);
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, Qt::NoModifier, lb->visualRect(index).center());
}

// The format of the character at a text position of the main view.
QTextCharFormat formatAt(test::ReaderFixture& f, TextPosition p) {
    return f.view()->charFormatAt(p);
}

bool underlinedRed(const QTextCharFormat& format) {
    return format.fontUnderline() && format.foreground().color() == QColor(255, 0, 0) &&
           format.fontWeight() == QFont::Bold;
}

bool normalLook(const QTextCharFormat& format) {
    return !format.fontUnderline() && format.foreground().color() == QColor(0, 0, 0) &&
           format.fontWeight() == QFont::Bold;
}

bool haveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

}  // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void findDialogControlsAndOpening();
    void intervalPanelAndEntryPoints();
    void silentStopsKeepTheList();
    void searchFillsTheList();
    void choosingEntriesHighlightsAndRecords();
    void arrowKeysStepThroughTheList();
    void limitMessageAndFullList();
    void commentaryRouteAndNotFoundPrompt();
    void notFoundPromptButtons();
    void groupBoxEditRules();
    void captionsFitTheirControls();
    void russianTypingRightAfterOpening_data();
    void russianTypingRightAfterOpening();
};

void SearchWindowTest::findDialogControlsAndOpening() {
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    QVERIFY(d->isHidden());
    f.state().clickPosition = 1234;
    QTest::mouseClick(f.main()->findChild<QToolButton*>("ToolButton1"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->windowTitle(), u8("Поиск"));
    // A tool window of the main window: kept above it, not above other programs.
    QVERIFY(d->parentWidget() == f.main() && d->windowType() == Qt::Tool);
    QCOMPARE(f.state().clickPosition, 0);

    auto* e = control<GroupBoxEdit>(d, "E");
    QVERIFY(e);
    QCOMPARE(e->title(), u8("Искать текст"));
    QCOMPARE(e->size(), QSize(253, 42));
    auto* b1 = control<QPushButton>(d, "B1");
    QCOMPARE(b1->text(), u8("Найти"));
    QVERIFY(b1->isDefault());
    QCOMPARE(control<QPushButton>(d, "B2")->text(), u8("Отмена"));
    auto* cb1 = control<QCheckBox>(d, "CB1");
    QCOMPARE(cb1->text(), u8("С учётом регистра"));
    auto* b3 = control<QPushButton>(d, "B3");
    QCOMPARE(b3->text(), u8(">>"));
    QVERIFY(b3->isCheckable() && b3->isFlat());
    QVERIFY(control<QWidget>(d, "P1")->isVisible());
    QVERIFY(control<QWidget>(d, "P2")->isHidden());
    QVERIFY(control<QGroupBox>(d, "GB")->isHidden());
    QCOMPARE(control<QGroupBox>(d, "GB")->title(), u8("Интервал поиска"));
    for (const char* name : {"Ot_", "Do_"}) {
        auto* list = control<QComboBox>(d, name);
        QCOMPARE(list->count(), 77);
        QCOMPARE(list->itemText(0), u8("Быт."));
        QCOMPARE(list->itemText(76), u8("Откр."));
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(!list->isEditable());
    }
    QCOMPARE(control<QComboBox>(d, "Ot_")->toolTip(), u8("От"));
    QCOMPARE(control<QComboBox>(d, "Do_")->toolTip(), u8("До"));
    // The caret waits in the edit field.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->lineEdit()));

    // Each opening unchecks and enables the case box while the commentary
    // window is hidden; with it shown the box is checked and disabled.
    cb1->setChecked(true);
    QTest::mouseClick(control<QPushButton>(d, "B2"), Qt::LeftButton);
    QVERIFY(d->isHidden());
    f.main()->actions()->find->trigger();
    QVERIFY(!cb1->isChecked() && cb1->isEnabled());
    // Showing the dialog again while it is open does not open it anew.
    f.state().clickPosition = 77;
    cb1->setChecked(true);
    f.main()->actions()->find->trigger();
    QVERIFY(cb1->isChecked());
    QCOMPARE(f.state().clickPosition, 77);
    d->close();
    f.app().commentaryWindow()->show();
    f.main()->actions()->find->trigger();
    QVERIFY(cb1->isChecked() && !cb1->isEnabled());
    f.app().commentaryWindow()->hide();
    d->close();
    // The text stays from one opening to the next.
    d->setSearchText(u8("свет"));
    f.main()->actions()->find->trigger();
    QCOMPARE(e->text(), u8("свет"));
}

void SearchWindowTest::intervalPanelAndEntryPoints() {
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    // Ctrl+F, as the system-wide hotkey delivers it.
    f.main()->tray()->hotkey(Qt::ControlModifier | Qt::Key_F);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const int height = d->height();
    auto* b3 = control<QPushButton>(d, "B3");
    QTest::mouseClick(b3, Qt::LeftButton);
    QVERIFY(b3->isChecked());
    QCOMPARE(b3->text(), u8("<<"));
    QVERIFY(control<QWidget>(d, "P2")->isVisible() && control<QGroupBox>(d, "GB")->isVisible());
    QCOMPARE(d->height(), height + control<QWidget>(d, "P2")->height());
    QTest::mouseClick(b3, Qt::LeftButton);
    QCOMPARE(b3->text(), u8(">>"));
    QVERIFY(control<QWidget>(d, "P2")->isHidden());
    QCOMPARE(d->height(), height);
    d->close();

    // "Найти слово..." of the context menu: the offered word, no search.
    f.state().wordAtCaret = cp1251::fromUtf8("возлюбил");
    f.main()->actions()->findWord->trigger();
    QVERIFY(d->isVisible());
    QCOMPARE(d->searchText(), u8("возлюбил"));
    QVERIFY(listForm(f)->isHidden());
    // Enter in the edit field presses Найти.
    QTest::keyClick(d->edit()->lineEdit(), Qt::Key_Return);
    QVERIFY(listForm(f)->isVisible());
    QCOMPARE(listForm(f)->count(),
             static_cast<int>(ScriptureSearch::embedded().find(cp1251::fromUtf8("возлюбил"), false).matches.size()));
    QVERIFY(listForm(f)->count() > 0);
}

void SearchWindowTest::silentStopsKeepTheList() {
    test::ReaderFixture f;
    search(f, "свет");
    QCOMPARE(listForm(f)->count(), 460);
    // Too short, a chapter mark once trimmed and upper-cased, a leading digit.
    for (const char* text : {"", "и", " гл. ", "Пс", "ГЛ.", "пс.", "3 Цар", "12"}) {
        search(f, text);
        QVERIFY2(listForm(f)->count() == 460, text);
        QCOMPARE(listForm(f)->windowTitle(), u8("460 совпадений"));
    }
    // A leading blank before the digit is searched (our text has no such place).
    search(f, " 3");
    QCOMPARE(listForm(f)->count(), 0);
    QCOMPARE(listForm(f)->windowTitle(), u8("0 совпадений"));
}

void SearchWindowTest::searchFillsTheList() {
    test::ReaderFixture f;
    FoundList* list = listForm(f);
    QCOMPARE(list->windowTitle(), u8("Список найденных слов"));
    search(f, "свет");
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), u8("460 совпадений"));
    QCOMPARE(list->count(), 460);
    QCOMPARE(list->list()->model()->rowCount(), 460);
    QCOMPARE(list->entry(0), u8("Быт. 1   :3"));
    QCOMPARE(list->matchPosition(0), 168);
    QCOMPARE(list->entry(459), u8("Откр. 22  :16"));
    QCOMPARE(list->list()->model()->index(1, 0).data().toString(), u8("Быт. 1   :3"));
    // The list sits in the bottom-left corner of the maximised main window,
    // just above the status bar: the book and chapter stay in sight.
    QCOMPARE(list->frameGeometry().left(), f.main()->frameGeometry().left());
    QCOMPARE(list->frameGeometry().bottom(), f.main()->statusBar()->mapToGlobal(QPoint(0, 0)).y() - 1);

    search(f, "свет", true);
    QCOMPARE(list->windowTitle(), u8("447 совпадений"));
    QCOMPARE(list->count(), 447);

    // The interval: Matthew to John, then a reversed one.
    FindDialog* d = findForm(f);
    auto* ot = control<QComboBox>(d, "Ot_");
    auto* to = control<QComboBox>(d, "Do_");
    ot->setCurrentIndex(ot->findText(u8("Мф.")));
    to->setCurrentIndex(to->findText(u8("Ин.")));
    search(f, "свет");
    QCOMPARE(list->windowTitle(), u8("61 совпадений"));
    QCOMPARE(list->entry(0), u8("Мф. 4   :16"));
    QCOMPARE(list->entry(60), u8("Ин. 18  :3"));
    ot->setCurrentIndex(ot->findText(u8("Откр.")));
    to->setCurrentIndex(to->findText(u8("Быт.")));
    search(f, "свет");
    QCOMPARE(list->windowTitle(), u8("0 совпадений"));
    QCOMPARE(list->count(), 0);
    ot->setCurrentIndex(0);
    to->setCurrentIndex(76);

    // A title line, and a text with a character the scripture's code page lacks.
    search(f, "БЫТ", true);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->entry(0), u8("Быт. :"));
    search(f, "све\u0301т");
    QCOMPARE(list->windowTitle(), u8("0 совпадений"));
    // A closed list comes back with the next search.
    list->close();
    search(f, "тьма");
    QVERIFY(list->isVisible());
    QVERIFY(list->count() > 0);
}

void SearchWindowTest::choosingEntriesHighlightsAndRecords() {
    test::ReaderFixture f;
    search(f, "свет");
    FoundList* list = listForm(f);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const TextPosition first = list->matchPosition(0), second = list->matchPosition(1);

    clickEntry(f, 0);
    QCOMPARE(f.view()->selectionStart(), first);
    QCOMPARE(f.view()->selectionLength(), 4);
    QVERIFY(underlinedRed(formatAt(f, first)));
    QVERIFY(underlinedRed(formatAt(f, first + 3)));
    QVERIFY(!formatAt(f, first + 4).fontUnderline());
    QCOMPARE(f.panels(), (QStringList{u8("Быт."), u8("Гл.1  "), u8("Ст.3"), ""}));
    QCOMPARE(f.main()->windowTitle(), u8("Бытие"));
    QCOMPARE(f.state().highlightPosition, first);
    QCOMPARE(f.state().highlightLength, 4);
    QCOMPARE(f.state().history.count(), 1);
    QCOMPARE(f.state().history.at(1), first);

    // The next entry: the previous occurrence gets its normal look back.
    clickEntry(f, 1);
    QVERIFY(normalLook(formatAt(f, first)));
    QVERIFY(underlinedRed(formatAt(f, second)));
    QCOMPARE(f.state().history.count(), 2);
    // The same entry again stays underlined and is recorded again.
    clickEntry(f, 1);
    QVERIFY(underlinedRed(formatAt(f, second)));
    QCOMPARE(f.state().history.count(), 3);
    // Nothing of the text changed.
    QVERIFY(f.view()->text().bytes() == ScriptureText::embedded().bytes());

    // "Назад" returns to the entry before, caret at the match's start.
    f.main()->actions()->back->trigger();
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), first);
    QCOMPARE(f.view()->selectionLength(), 0);

    // After a new search, the first choice restores the old highlight,
    // although its occurrence is no longer listed.
    search(f, "тьма");
    clickEntry(f, 0);
    QVERIFY(normalLook(formatAt(f, second)));
    QVERIFY(underlinedRed(formatAt(f, list->matchPosition(0))));
    QCOMPARE(f.view()->selectionLength(), 4);

    // The text colour chosen for the view is the normal look.
    f.state().textColor = 0x00800000;  // blue 0x80 in the colour value's third byte
    clickEntry(f, 1);
    QCOMPARE(formatAt(f, list->matchPosition(0)).foreground().color(), QColor(0, 0, 0x80));
}

void SearchWindowTest::arrowKeysStepThroughTheList() {
    test::ReaderFixture f;
    search(f, "свет");
    FoundList* list = listForm(f);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The list comes up with the focus and nothing chosen; the first arrow
    // key chooses the first entry.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->list()));
    QCOMPARE(f.state().history.count(), 0);
    QTest::keyClick(list->list(), Qt::Key_Down);
    QCOMPARE(list->list()->currentIndex().row(), 0);
    QCOMPARE(f.view()->selectionStart(), list->matchPosition(0));
    for (int row = 1; row <= 3; ++row) {
        QTest::keyClick(list->list(), Qt::Key_Down);
        QCOMPARE(list->list()->currentIndex().row(), row);
        QCOMPARE(f.view()->selectionStart(), list->matchPosition(row));
        QVERIFY(underlinedRed(formatAt(f, list->matchPosition(row))));
        QVERIFY(normalLook(formatAt(f, list->matchPosition(row - 1))));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list->list()));
    }
    QTest::keyClick(list->list(), Qt::Key_Up);
    QCOMPARE(f.view()->selectionStart(), list->matchPosition(2));
    QCOMPARE(f.state().history.count(), 5);
}

void SearchWindowTest::limitMessageAndFullList() {
    test::ReaderFixture f;
    QString shownText, shownTitle;
    // The message box is modal: answer it from a timer.
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownTitle = box->windowTitle();
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    search(f, "и ");
    answer.stop();
    QCOMPARE(shownText, u8("Невозможно осуществить поиск до конца, вероятно слишком много совпадений"));
    QCOMPARE(shownTitle, u8("Кельвора 1.4.1"));
    FoundList* list = listForm(f);
    QCOMPARE(list->windowTitle(), u8("32737 совпадений"));
    QCOMPARE(list->count(), kMaxSearchMatches);
    QCOMPARE(list->entry(kMaxSearchMatches - 1), u8("4 Цар. 22  :20"));
    QCOMPARE(list->matchPosition(kMaxSearchMatches - 1), 1291195);
    // The full list works like any other: its last entry shows its place.
    list->list()->scrollToBottom();
    clickEntry(f, kMaxSearchMatches - 1);
    QCOMPARE(f.view()->selectionStart(), 1291195);
    QCOMPARE(f.view()->selectionLength(), 2);
    QCOMPARE(f.panel(0), u8("4 Цар."));
}

void SearchWindowTest::commentaryRouteAndNotFoundPrompt() {
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    QStringList asked;
    QList<TextPosition> starts;
    bool hit = true;
    f.app().setCommentarySearch([&](const QString& text, TextPosition start) {
        asked << text;
        starts << start;
        return hit;
    });
    // Commentary window hidden: the scripture is searched.
    search(f, "свет");
    QVERIFY(asked.isEmpty());
    QCOMPARE(listForm(f)->count(), 460);
    listForm(f)->close();
    d->close();

    // Shown and not minimised: the commentary is searched, the list stays.
    f.app().commentaryWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.app().commentaryWindow()));
    search(f, "тьма");
    QCOMPARE(asked, QStringList{u8("тьма")});
    QCOMPARE(starts, QList<TextPosition>{0});
    QCOMPARE(control<QPushButton>(d, "B1")->text(), u8("Найти далее"));
    QCOMPARE(listForm(f)->count(), 460);
    QVERIFY(listForm(f)->isHidden());
    // Nothing more found: the prompt names the text.
    hit = false;
    QTest::mouseClick(control<QPushButton>(d, "B1"), Qt::LeftButton);
    QVERIFY(f.app().notFoundPrompt()->isVisible());
    QCOMPARE(f.app().notFoundPrompt()->question(), u8("Текст \"тьма\" не найден.\""));
    // Silent stops hold for the commentary too.
    d->setSearchText(u8("и"));
    QTest::mouseClick(control<QPushButton>(d, "B1"), Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    f.app().notFoundPrompt()->close();

    // Minimised, it is the scripture again.
    f.app().commentaryWindow()->showMinimized();
    QTRY_VERIFY(f.app().commentaryWindow()->isMinimized());
    search(f, "тьма");
    QCOMPARE(asked.size(), 2);
    QVERIFY(listForm(f)->isVisible());
    QVERIFY(listForm(f)->count() > 0);
    QVERIFY(listForm(f)->count() != 460);
}

void SearchWindowTest::notFoundPromptButtons() {
    test::ReaderFixture f;
    NotFoundPrompt* confirm = f.app().notFoundPrompt();
    QCOMPARE(confirm->windowTitle(), u8("Продолжить диалог?"));
    f.main()->actions()->find->trigger();
    confirm->ask(u8("абв"));
    QVERIFY(QTest::qWaitForWindowExposed(confirm));
    QCOMPARE(confirm->question(), u8("Текст \"абв\" не найден.\""));
    QCOMPARE(control<QPushButton>(confirm, "Button1")->text(), u8("Да"));
    QCOMPARE(control<QPushButton>(confirm, "Button2")->text(), u8("Нет"));
    // A second failure while it is shown: the new text.
    confirm->ask(u8("где"));
    QCOMPARE(confirm->question(), u8("Текст \"где\" не найден.\""));
    // Да: the prompt goes, the dialog stays.
    QTest::mouseClick(control<QPushButton>(confirm, "Button1"), Qt::LeftButton);
    QVERIFY(confirm->isHidden());
    QVERIFY(findForm(f)->isVisible());
    // Нет: both go.
    confirm->ask(u8("абв"));
    QTest::mouseClick(control<QPushButton>(confirm, "Button2"), Qt::LeftButton);
    QVERIFY(confirm->isHidden());
    QVERIFY(findForm(f)->isHidden());
    // Markup in the text is shown as typed.
    confirm->ask(u8("<b>x</b>"));
    QCOMPARE(confirm->findChild<QLabel*>("Question")->textFormat(), Qt::PlainText);
    confirm->close();
}

// The width a button's style leaves for its caption.
int captionRoom(QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    return b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, b)
        .width();
}

// Every caption of the find dialog and the not-found prompt fits its control,
// "Найти далее" included; a long search text is shortened inside its quotes
// so that the end of the question stays in sight.
void SearchWindowTest::captionsFitTheirControls() {
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    NotFoundPrompt* confirm = f.app().notFoundPrompt();
    auto b1 = control<QPushButton>(d, "B1");
    for (const char* caption : {"Найти", "Найти далее"}) {
        b1->setText(u8(caption));
        for (QWidget* window : {static_cast<QWidget*>(d), static_cast<QWidget*>(confirm)})
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= captionRoom(b),
                         qPrintable(b->objectName() + ": " + b->text()));
                QVERIFY2(window->rect().contains(b->geometry().translated(b->parentWidget()->mapTo(window, QPoint()))),
                         qPrintable(b->objectName()));
            }
    }
    f.main()->actions()->find->trigger();
    const QString end = u8("\" не найден.\"");
    const QString longText = u8("Длинный искомый текст, который не помещается в окне подсказки целиком");
    for (const QString& text : {u8("абв"), longText}) {
        confirm->ask(text);
        QVERIFY(QTest::qWaitForWindowExposed(confirm));
        auto question = confirm->findChild<QLabel*>("Question");
        QVERIFY(question->text().startsWith(u8("Текст \"")));
        QVERIFY(question->text().endsWith(end));
        QVERIFY2(question->geometry().right() < confirm->width(), qPrintable(question->text()));
    }
    QVERIFY(confirm->question().contains(QChar(0x2026)));
    QVERIFY(confirm->question().startsWith(u8("Текст \"Длинный")));
    confirm->close();
}

void SearchWindowTest::groupBoxEditRules() {
    QWidget window;
    auto* edit = new GroupBoxEdit(&window);
    edit->setTitle(u8("Искать текст"));
    QCOMPARE(edit->size(), QSize(121, 42));
    edit->resize(50, 60);
    QCOMPARE(edit->size(), QSize(70, 42));
    edit->resize(300, 20);
    QCOMPARE(edit->size(), QSize(300, 42));

    edit->setText(u8("свет мира"));
    QCOMPARE(edit->text(), u8("свет мира"));
    QCOMPARE(edit->title(), u8("Искать текст"));

    // Focusing the control puts the caret in the edit field.
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(edit->lineEdit()->width(), 290);
    edit->resize(253, 42);
    QCOMPARE(edit->lineEdit()->geometry().left(), 5);
    QCOMPARE(edit->lineEdit()->width(), 243);
    other->setFocus();
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit->lineEdit()));

    // Key events reach the handlers with the control as sender; they may
    // change or swallow a key.
    GroupBoxEdit* sender = nullptr;
    edit->onKeyDown = [&](GroupBoxEdit* s, int& key, Qt::KeyboardModifiers) {
        sender = s;
        if (key == Qt::Key_X) key = 0;
    };
    edit->onKeyPress = [](GroupBoxEdit*, QChar& ch) {
        if (ch == QChar('a')) ch = QChar('b');
    };
    edit->setText(QString());
    QTest::keyClicks(edit->lineEdit(), "axc");
    QCOMPARE(edit->text(), QString("bc"));
    QCOMPARE(sender, edit);
}

void SearchWindowTest::russianTypingRightAfterOpening_data() {
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<QStringList>("punctuation");  // keys pressed after "Свет"
    QTest::addColumn<QString>("typed");
    // A keyboard with an English and a Russian layout, the English one active.
    QTest::newRow("us,ru") << "us,ru" << QStringList{} << u8("Свет");
    // One with no Russian layout at all: the field itself reads the keys
    // through the Russian layout, its punctuation keys included.
    QTest::newRow("us only") << "us" << QStringList{"slash", "shift+slash", "shift+2", "shift+3"}
                             << u8("Свет.,\"№");
}

void SearchWindowTest::russianTypingRightAfterOpening() {
    QFETCH(QString, layouts);
    QFETCH(QStringList, punctuation);
    QFETCH(QString, typed);
    if (!haveTool("setxkbmap") || !haveTool("xdotool")) QSKIP("setxkbmap and xdotool are needed");
    QCOMPARE(QProcess::execute("setxkbmap", {"-layout", layouts}), 0);
    struct Restore {
        ~Restore() { QProcess::execute("setxkbmap", {"-layout", "us"}); }
    } restore;
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    d->setSearchText(QString());
    f.main()->actions()->find->trigger();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->edit()->lineEdit()));
    QProcess::execute("xdotool", {"type", "--delay", "20", "ghbdtn"});
    QTRY_COMPARE(d->searchText(), u8("привет"));
    // Shift gives capitals; shortcuts keep their keys.
    QProcess::execute("xdotool",
                      QStringList{"key", "--delay", "20", "ctrl+a", "BackSpace", "shift+c", "d", "t", "n"} + punctuation);
    QTRY_COMPARE(d->searchText(), typed);
    // The edit still types as usual for events made by the program.
    QTest::keyClicks(d->edit()->lineEdit(), "ab");
    QCOMPARE(d->searchText(), typed + "ab");
}

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
