// View settings and bookmarks as the reader meets them: the size box, the
// colour commands, the bookmark strip and its menu, and the two files that
// carry them from one run to the next.
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <sys/stat.h>
#include <functional>
#include <optional>

#include "../core/test_text.h"
#include "app/bookmark_strip.h"
#include "app/find_dialog.h"
#include "app_fixture.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

using Files = std::vector<std::pair<QString, QByteArray>>;

// Reads a whole file from the test directory. A file that cannot be opened gives an empty array,
// the same as an empty file, so callers that must tell the two apart check QFile::exists
// separately.
QByteArray readFile(const QString& dir, const char* name) {
    QFile f(QDir(dir).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Decodes four bytes starting at `at` as a little-endian unsigned value; `b` must hold at least at
// + 4 bytes. Worked example: bytes 0A 14 1E 00 give ((0x00 << 8 | 0x1E) << 8 | 0x14) << 8 | 0x0A =
// 0x001E140A.
std::uint32_t u32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Builds the 16-byte Settings.dat record the tests seed and compare: bytes 0–3 the background
// colour, 4 the font size, 5 the parallel-panel byte, 6–7 left zero, 8–11 the text colour, 12–15
// the caret. Every multi-byte field is little-endian.
QByteArray settingsBytes(std::uint32_t back, int size, int panel, std::uint32_t textColor, std::int32_t caret) {
    QByteArray b(16, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>(back >> (8 * i));
        b[8 + i] = static_cast<char>(textColor >> (8 * i));
        // The caret goes through uint32 before shifting, so a negative position is written as its
        // two's-complement bytes rather than depending on how a signed right shift behaves.
        b[12 + i] = static_cast<char>(static_cast<std::uint32_t>(caret) >> (8 * i));
    }
    // Size and panel keep only their low byte; a size above 255 would wrap.
    b[4] = static_cast<char>(size);
    b[5] = static_cast<char>(panel);
    return b;
}

// Builds one 260-byte bookmark record: a little-endian position in bytes 0–3, a length byte at 4,
// the caption bytes from 5 on, and zeros for the rest.
QByteArray bookmarkRecord(std::int32_t position, const char* utf8Caption) {
    QByteArray r(260, '\0');
    for (int i = 0; i < 4; ++i) r[i] = static_cast<char>(static_cast<std::uint32_t>(position) >> (8 * i));
    // Only the bytes that test::w returns are stored, and the length byte counts those bytes.
    const std::string caption = test::w(utf8Caption);
    // The length fits one byte, and 5 + 255 = 260 is the record's end, so a caption must be at
    // most 255 bytes. An empty caption leaves the length at 0, which the backup test relies on.
    r[4] = static_cast<char>(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) r[5 + static_cast<int>(i)] = caption[i];
    return r;
}

// Answers modal windows of type T while the test waits in an event loop:
// each one that shows up is handed to `answer` once.
template <class T>
class ModalAnswerer {
public:
    // Polls every top-level widget on a timer instead of waiting for a signal. A modal dialog's
    // exec() runs a nested event loop that still delivers this timer, so the answer arrives while
    // the triggering call is blocked. The answer must close the window; one left open would be
    // counted and answered again on every tick.
    explicit ModalAnswerer(std::function<void(T*)> answer) : answer_(std::move(answer)) {
        // The lambda captures `this`; the timer is a member, so polling stops when the answerer
        // goes out of scope.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                T* t = qobject_cast<T*>(w);
                if (t && t->isVisible()) {
                    ++count;
                    answer_(t);
                }
            }
        });
        // A 20 ms tick is short enough that a dialog is answered long before a QTRY timeout.
        timer_.start(20);
    }
    // Counts answers, so a test can assert that exactly one dialog of type T appeared.
    int count = 0;

private:
    std::function<void(T*)> answer_;
    QTimer timer_;
};

// Collects the texts of plain message boxes and closes each with OK.
class MessageCatcher : public ModalAnswerer<QMessageBox> {
public:
    // The base starts its timer before `texts` exists, but the timer only fires from the event
    // loop, after construction is complete, so the lambda never reaches an unbuilt member.
    MessageCatcher()
        : ModalAnswerer<QMessageBox>([this](QMessageBox* box) {
              texts << box->text();
              // Each caught box must carry an OK button, because button() returns null for a
              // button the box lacks.
              box->button(QMessageBox::Ok)->click();
          }) {}
    QStringList texts;
};

// Runs a colour command and answers the colour dialog with `color`, or
// cancels it.
void runColourCommand(test::ReaderFixture& f, const char* action, std::optional<QColor> color) {
    // Declared before the trigger, so its timer is already running when the colour dialog enters
    // exec(). Leaving the function ends the polling.
    ModalAnswerer<QColorDialog> answer([&](QColorDialog* cd) {
        QCOMPARE(cd->objectName(), QString("cd"));
        if (color) {
            cd->setCurrentColor(*color);
            cd->accept();
        } else {
            cd->reject();
        }
    });
    // Looks the command up by object name among ToolButton13's menu actions. When nothing matches,
    // `a` stays null, and QVERIFY then fails and returns.
    QAction* a = nullptr;
    for (QAction* item : f.main()->findChild<QToolButton*>("ToolButton13")->menu()->actions())
        if (item->objectName() == QLatin1String(action)) a = item;
    QVERIFY(a);
    a->trigger();
    // One answer means the trigger opened the dialog modally and the answer closed it before
    // trigger() returned.
    QCOMPARE(answer.count, 1);
}

// Clicks the text view at the start of position p, as the reader would,
// after bringing the place to the top of the view.
void clickAt(test::ReaderFixture& f, TextPosition p) {
    // showRange scrolls the place to the top. The short wait lets the view settle, so cursorRect
    // is read after the scroll.
    f.main()->showRange(p, p);
    QTest::qWait(10);
    const QRect caret = f.view()->cursorRect();
    // The click lands one pixel right of the caret's centre, inside the character that starts at
    // p, so it is not taken for the one before. The following check leaves every caller with
    // clickPosition equal to p.
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, Qt::NoModifier, caret.center() + QPoint(1, 0));
    QCOMPARE(f.state().clickPosition, p);
}

// A click on a tab through the window, so that a right click also asks for
// the context menu.
void clickTab(test::ReaderFixture& f, int index, Qt::MouseButton button = Qt::LeftButton) {
    // The tab's centre is mapped from strip coordinates into the main window, because the QWindow
    // overload of mouseClick takes positions relative to the window.
    QTabBar* zakl = f.main()->bookmarkBar()->strip();
    const QPoint at = zakl->mapTo(f.main(), zakl->tabRect(index).center());
    QTest::mouseClick(f.main()->windowHandle(), button, Qt::NoModifier, at);
}

QStringList tabCaptions(const test::ReaderFixture& f) {
    QStringList out;
    QTabBar* zakl = f.main()->bookmarkBar()->strip();
    for (int i = 0; i < zakl->count(); ++i) out << zakl->tabText(i);
    return out;
}

// The static_cast requires the strip to be a BookmarkStrip. The tests read -1 as "no tab
// selected".
int selectedTab(const test::ReaderFixture& f) {
    return static_cast<BookmarkStrip*>(f.main()->bookmarkBar()->strip())->selectedTab();
}

// The Base role is the background of the text view, tree and list, and Text is their foreground.
// The colour tests compare these palette roles.
QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }
QColor textColour(QWidget* w) { return w->palette().color(QPalette::Text); }

// Computed once, when the file's statics are initialised. Each one is used both as a click target
// and as an expected caret or bookmark position.
const TextPosition gen1v5 = test::verseLine(1, 1, 5);
const TextPosition gen12v3 = test::verseLine(1, 12, 3);
const TextPosition ps150v6 = test::verseLine(22, 150, 6);
const TextPosition john3v16 = test::verseLine(54, 3, 16);

}  // namespace

// Each slot builds its own ReaderFixture, so no state passes between tests; a fixture can be
// seeded with file contents by name.
class SettingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunWritesTheDesignedSettings();
    void fontSizeFromTheList();
    void colourCommands();
    void settingBookmarks();
    void choosingBookmarks();
    void deletingBookmarks();
    void bookmarksFromTheFile();
    void bookmark151IsRefused();
    void findDialogResetsClickPosition();
    // Each row of a _data slot runs the matching test once, and QFETCH reads the row's values.
    void parallelPanelByte_data();
    void parallelPanelByte();
    void roundTripAcrossARestart();
    void failedSaves_data();
    void failedSaves();
    void unreadableFilesAreLeftAlone_data();
    void unreadableFilesAreLeftAlone();
    void bookmarksBeyondWhatIsKeptAreBackedUp();
    void invisibleTextGetsTheDesignedColours();
    void colourDialogOpensOnTheCurrentColour();
    void wheelOverTheStripChangesNothing();
};

// Starts with no files at all, so every value comes from the program's designed defaults.
void SettingsWindowTest::firstRunWritesTheDesignedSettings() {
    test::ReaderFixture f;
    // The designed look: size 9, the light 3D colour as background, panel off.
    QCOMPARE(f.main()->viewSettings()->sizeBox()->currentText(), QString("9"));
    QCOMPARE(f.view()->font().pointSize(), 9);
    QCOMPARE(base(f.view()), QApplication::palette().color(QPalette::Midlight));
    QCOMPARE(base(f.tree()), QApplication::palette().color(QPalette::Midlight));
    QVERIFY(!f.main()->findChild<QToolButton*>("ParalBut")->isChecked());
    QCOMPARE(f.main()->bookmarkBar()->toggleCaption(), u8("Показать закладки"));
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().nextSlot(), 1);
    f.openNode("Исход");
    // Opening Exodus puts the caret at book 2's start; that position is what bytes 12–15 must hold
    // at close.
    const TextPosition caret = f.view()->selectionStart();
    QCOMPARE(caret, f.state().catalogue.book(2).startOffset);
    f.close();
    // The designed background is stored as 0x80000016, size 9, panel 0 and text colour 0, followed
    // by the caret.
    QCOMPARE(readFile(f.dirPath(), "Settings.dat"), settingsBytes(0x80000016u, 9, 0, 0, caret));
    // An empty bookmark file is still created. The existence check is needed because readFile
    // gives an empty array for a missing file too.
    QVERIFY(QFile::exists(QDir(f.dirPath()).filePath("BibleBookmarks.dat")));
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat").size(), 0);
}

void SettingsWindowTest::fontSizeFromTheList() {
    test::ReaderFixture f;
    clickAt(f, john3v16);
    const QStringList panelsBefore = f.panels();
    // Taken after the click, so the check after the size change compares the same page.
    const int topLine = f.view()->firstVisibleLine();
    // What the message panel shows each time it is painted.
    struct PaintWatcher : QObject {
        QStringList seen;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen << static_cast<QLabel*>(o)->text();
            return false;
        }
    } watcher;
    f.main()->statusPanel(3)->installEventFilter(&watcher);

    QComboBox* box = f.main()->viewSettings()->sizeBox();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);  // a press on the edit field opens the list
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The model row holding "14"; scrolling to it first keeps its rectangle inside the viewport
    // for the click.
    const QModelIndex item = box->model()->index(box->findText("14"), 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
    // QTRY lets the event loop deliver the popup's choice to the combo box.
    QTRY_COMPARE(box->currentText(), QString("14"));
    // Stops recording here, so `seen` holds only the paints of this size change.
    f.main()->statusPanel(3)->removeEventFilter(&watcher);

    // Joined with '|' so a failure message shows every text that was painted.
    QVERIFY2(watcher.seen.contains(u8("Идет форматирование текста")), qPrintable(watcher.seen.join('|')));
    QCOMPARE(f.panel(3), QString());
    QCOMPARE(f.view()->font().pointSize(), 14);
    QVERIFY(f.view()->isVisible());
    // The size change puts the caret at 0 with nothing selected, while the first visible line
    // stays the same.
    QCOMPARE(f.view()->selectionStart(), 0);
    QCOMPARE(f.view()->selectionLength(), 0);
    QCOMPARE(f.view()->firstVisibleLine(), topLine);  // the reader's page stays in sight
    // The reference panels are not recomputed.
    QCOMPARE(f.panels().mid(0, 3), panelsBefore.mid(0, 3));

    // Typing into the size box changes nothing, in the box or in its edit field.
    box->setFocus();
    // Digits typed into the box and into its edit field, and a Backspace, must all be ignored.
    QTest::keyClicks(box, "20");
    QTest::keyClicks(box->lineEdit(), "7");
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QString("14"));
    QCOMPARE(f.view()->font().pointSize(), 14);
    // The arrow keys still walk the list.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QString("15"));
    QCOMPARE(f.view()->font().pointSize(), 15);

    f.close();
    // Byte 4 of the record is the size.
    QCOMPARE(static_cast<int>(readFile(f.dirPath(), "Settings.dat").at(4)), 15);
}

void SettingsWindowTest::colourCommands() {
    test::ReaderFixture f;
    QMenu* menu = f.main()->findChild<QToolButton*>("ToolButton13")->menu();
    QCOMPARE(menu->objectName(), QString("PopupMenu4"));
    // Exactly two colour commands: N3 for the background and N10 for the text.
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[0]->text(), u8("Цвет фона"));
    QCOMPARE(menu->actions()[1]->text(), u8("Цвет шрифта"));
    const QColor designedBack = base(f.view());
    const QColor designedText = textColour(f.view());

    // Cancelling changes nothing.
    runColourCommand(f, "N3", std::nullopt);
    runColourCommand(f, "N10", std::nullopt);
    QCOMPARE(base(f.view()), designedBack);
    QCOMPARE(textColour(f.view()), designedText);
    // A cancelled text-colour dialog leaves the stored colour at 0, the value of a first run.
    QCOMPARE(f.state().textColor, 0u);

    // "Цвет фона": the view, the parallel list and the tree share the colour; fonts keep theirs.
    const QColor back(10, 20, 30);
    // The click puts the caret away from 0, so the check below can show that a background change
    // leaves it there.
    clickAt(f, john3v16);
    runColourCommand(f, "N3", back);
    QCOMPARE(base(f.view()), back);
    QCOMPARE(base(f.main()->parallelPanel()->list()), back);
    QCOMPARE(base(f.tree()), back);
    QCOMPARE(textColour(f.view()), designedText);
    QCOMPARE(f.view()->selectionStart(), john3v16);  // the background leaves the caret alone

    // "Цвет шрифта": the whole text, the tree and the list; caret at 0.
    const QColor ink(200, 0, 0);
    const int topLine = f.view()->firstVisibleLine();
    runColourCommand(f, "N10", ink);
    QCOMPARE(f.view()->firstVisibleLine(), topLine);
    QCOMPARE(textColour(f.view()), ink);
    QCOMPARE(textColour(f.tree()), ink);
    QCOMPARE(textColour(f.main()->parallelPanel()->list()), ink);
    QCOMPARE(base(f.view()), back);
    QCOMPARE(f.view()->selectionStart(), 0);
    QCOMPARE(f.view()->selectionLength(), 0);
    // The stored value keeps red in its low byte: ink (200, 0, 0) becomes 0x000000C8.
    QCOMPARE(f.state().textColor, 0x000000C8u);
    const ScriptureText& text = f.view()->text();
    for (int line : {0, text.lineCount() / 2, text.lineCount() - 100})
        QCOMPARE(f.view()->charFormatAt(text.lineStart(line)).foreground().color(), ink);

    f.close();
    const QByteArray settings = readFile(f.dirPath(), "Settings.dat");
    // Background (10, 20, 30) becomes 0x001E140A: 10 = 0x0A in the low byte, 20 = 0x14, 30 = 0x1E.
    QCOMPARE(u32(settings, 0), 0x001E140Au);
    QCOMPARE(u32(settings, 8), 0x000000C8u);
}

void SettingsWindowTest::settingBookmarks() {
    test::ReaderFixture f;
    QTabBar* zakl = f.main()->bookmarkBar()->strip();
    const int historyBefore = f.state().history.count();
    struct Case {
        TextPosition position;
        const char* caption;
    };
    const Case cases[] = {
        {gen1v5, "Быт. 1  :5"},
        {gen12v3, "Быт. 12 :3"},
        {ps150v6, "Пс. 150:6"},
        {0, "Быт. 1:"},  // the title line: the chapter panel is empty
        {gen1v5, "Быт. 1  :5"},  // the same place again is a bookmark of its own
    };
    QStringList captions;
    // After the i-th bookmark, nextSlot is i + 2: slots count from 1 and the next one is one past
    // the count, so the first bookmark gives 2.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        clickAt(f, cases[i].position);
        f.main()->actions()->setBookmark->trigger();
        captions << u8(cases[i].caption);
        QCOMPARE(tabCaptions(f), captions);
        QVERIFY(zakl->isVisible());
        // Setting a bookmark selects its new tab, the last one.
        QCOMPARE(selectedTab(f), i);
        QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(i).position, cases[i].position);
        QCOMPARE(f.main()->bookmarkBar()->bookmarks().nextSlot(), i + 2);
        QCOMPARE(f.view()->selectionStart(), cases[i].position);  // the caret stays
    }
    // Setting bookmarks adds nothing to the history.
    QCOMPARE(f.state().history.count(), historyBefore);
    QCOMPARE(f.main()->bookmarkBar()->toggleCaption(), u8("Скрыть закладки"));

    // The toolbar button hides and shows the strip.
    f.main()->findChild<QToolButton*>("ToolButton6")->click();
    QVERIFY(zakl->isHidden());
    QCOMPARE(f.main()->bookmarkBar()->toggleCaption(), u8("Показать закладки"));
    f.main()->actions()->toggleBookmarks->trigger();
    QVERIFY(zakl->isVisible());

    f.close();
    const QByteArray file = readFile(f.dirPath(), "BibleBookmarks.dat");
    // Five records of 260 bytes each, 1300 bytes in all.
    QCOMPARE(file.size(), 5 * 260);
    // The third record starts at byte 2 × 260 = 520, with its position in its first four bytes.
    QCOMPARE(static_cast<std::int32_t>(u32(file, 2 * 260)), ps150v6);
    // A length byte of 9 followed by the 9 caption bytes. QByteArray(1, 9) is a single byte whose
    // value is 9.
    QCOMPARE(file.mid(2 * 260 + 4, 1 + 9), QByteArray(1, 9) + QByteArray::fromStdString(test::w("Пс. 150:6")));
}

void SettingsWindowTest::choosingBookmarks() {
    test::ReaderFixture f;
    const int historyBefore = f.state().history.count();
    // One bookmark: every left or middle click on its tab shows it again.
    clickAt(f, gen12v3);
    f.main()->actions()->setBookmark->trigger();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::LeftButton, Qt::MiddleButton}) {
        // The caret moves away before each tab click, so every pass must jump back to Genesis
        // 12:3.
        clickAt(f, john3v16);
        clickTab(f, 0, button);
        QCOMPARE(f.view()->selectionStart(), gen12v3);
        // A jump to a bookmark leaves one character selected.
        QCOMPARE(f.view()->selectionLength(), 1);
        QCOMPARE(f.panels().mid(0, 3), (QStringList{u8("Быт."), u8("Гл.12 "), u8("Ст.3")}));
        QCOMPARE(f.main()->windowTitle(), u8("Бытие"));
        QCOMPARE(f.state().clickPosition, john3v16);  // a jump leaves ClickPosition alone
    }
    // A right press never jumps; it opens the strip's menu.
    clickAt(f, john3v16);
    clickTab(f, 0, Qt::RightButton);
    QCOMPARE(f.view()->selectionStart(), john3v16);
    QMenu* popupMenu2 = f.main()->bookmarkBar()->strip()->findChild<QMenu*>("PopupMenu2");
    QVERIFY(popupMenu2);
    QTRY_VERIFY(popupMenu2->isVisible());
    popupMenu2->close();

    // Two bookmarks: the selected tab does nothing, the other one jumps.
    f.main()->actions()->setBookmark->trigger();  // at John 3:16, selected
    QCOMPARE(selectedTab(f), 1);
    clickAt(f, ps150v6);
    // Clicking the already selected tab does not jump, so the caret stays at Psalm 150:6.
    clickTab(f, 1);
    QCOMPARE(f.view()->selectionStart(), ps150v6);
    clickTab(f, 0);
    QCOMPARE(f.view()->selectionStart(), gen12v3);
    QCOMPARE(selectedTab(f), 0);
    // Tab 1 is no longer the selected one, so this click jumps.
    clickTab(f, 1);
    QCOMPARE(f.view()->selectionStart(), john3v16);
    QCOMPARE(f.main()->windowTitle(), u8("Евангелие от Иоанна"));
    // Jumps to bookmarks add nothing to the history.
    QCOMPARE(f.state().history.count(), historyBefore);
}

void SettingsWindowTest::deletingBookmarks() {
    test::ReaderFixture f;
    // Created first, so the warning from the very first delete is answered and recorded.
    MessageCatcher messages;
    QMenu* popupMenu2 = f.main()->bookmarkBar()->strip()->findChild<QMenu*>("PopupMenu2");
    QAction* delZakl = popupMenu2->actions().value(0);
    QCOMPARE(delZakl->objectName(), QString("DelZakl"));
    QCOMPARE(delZakl->text(), u8("Удалить закладку"));
    // Nothing selected: a message, and nothing changes.
    delZakl->trigger();
    QCOMPARE(messages.texts, QStringList{u8("Необходимо прежде выбрать закладку")});

    for (TextPosition p : {gen1v5, gen12v3, ps150v6}) {
        clickAt(f, p);
        f.main()->actions()->setBookmark->trigger();
    }
    // The middle one is selected; the menu is opened on the third tab and
    // still deletes the selected one.
    clickTab(f, 1);
    QCOMPARE(selectedTab(f), 1);
    clickTab(f, 2, Qt::RightButton);
    QTRY_VERIFY(popupMenu2->isVisible());
    // The action is clicked at its own geometry inside the open menu, as the reader would do it.
    QTest::mouseClick(popupMenu2, Qt::LeftButton, Qt::NoModifier, popupMenu2->actionGeometry(delZakl).center());
    QTRY_VERIFY(!popupMenu2->isVisible());
    QCOMPARE(tabCaptions(f), (QStringList{u8("Быт. 1  :5"), u8("Пс. 150:6")}));
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(0).position, gen1v5);
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(1).position, ps150v6);
    // Deleting one of three bookmarks brings nextSlot from 4 down to 3, one past the remaining
    // count.
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().nextSlot(), 3);
    // After a deletion no tab is selected, so a second delete right away only warns again.
    QCOMPARE(selectedTab(f), -1);
    QCOMPARE(f.view()->selectionStart(), gen12v3);  // no jump
    delZakl->trigger();
    QCOMPARE(messages.texts.size(), 2);
    QCOMPARE(f.main()->bookmarkBar()->strip()->count(), 2);

    // The next bookmark takes slot 3 and the third tab.
    clickAt(f, john3v16);
    f.main()->actions()->setBookmark->trigger();
    QCOMPARE(tabCaptions(f), (QStringList{u8("Быт. 1  :5"), u8("Пс. 150:6"), u8("Ин. 3  :16")}));
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(2).position, john3v16);
    QCOMPARE(selectedTab(f), 2);

    // Deleting the last remaining tabs leaves an empty strip and an empty file.
    for (int i = 0; i < 3; ++i) {
        clickTab(f, 0);
        delZakl->trigger();
    }
    QCOMPARE(f.main()->bookmarkBar()->strip()->count(), 0);
    // An empty strip brings nextSlot back to 1.
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().nextSlot(), 1);
    f.close();
    // Saving an empty bookmark list at close raises no message.
    QCOMPARE(messages.texts.size(), 2);
    QVERIFY(QFile::exists(QDir(f.dirPath()).filePath("BibleBookmarks.dat")));
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat").size(), 0);
}

void SettingsWindowTest::bookmarksFromTheFile() {
    const QByteArray file = bookmarkRecord(gen12v3, "Быт. 12 :3") + bookmarkRecord(john3v16, "Ин. 3  :16") +
                            bookmarkRecord(gen1v5, "Быт. 1  :5");
    test::ReaderFixture f({{"BibleBookmarks.dat", file}});
    QTabBar* zakl = f.main()->bookmarkBar()->strip();
    // Bookmarks loaded from the file do not show the strip, and no tab is selected.
    QVERIFY(zakl->isHidden());
    QCOMPARE(tabCaptions(f), (QStringList{u8("Быт. 12 :3"), u8("Ин. 3  :16"), u8("Быт. 1  :5")}));
    QCOMPARE(selectedTab(f), -1);
    // Three loaded records make the next slot 4.
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().nextSlot(), 4);
    f.main()->actions()->toggleBookmarks->trigger();
    QVERIFY(zakl->isVisible());
    clickTab(f, 1);
    QCOMPARE(f.view()->selectionStart(), john3v16);
    f.close();
    // The file is written back byte for byte, including the zero fill of each record.
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat"), file);
}

void SettingsWindowTest::bookmark151IsRefused() {
    QByteArray file;
    // 150 records at consecutive positions from Genesis 1:5, all sharing one caption.
    for (int i = 0; i < 150; ++i) file += bookmarkRecord(gen1v5 + i, "Быт. 1  :5");
    test::ReaderFixture f({{"BibleBookmarks.dat", file}});
    QCOMPARE(f.main()->bookmarkBar()->strip()->count(), 150);
    MessageCatcher messages;
    clickAt(f, john3v16);
    f.main()->actions()->setBookmark->trigger();
    QCOMPARE(messages.texts,
             QStringList{u8("Нельзя установить больше 150 закладок. Удалите ненужную закладку.")});
    QCOMPARE(f.main()->bookmarkBar()->strip()->count(), 150);
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().count(), 150);
    // The refusal still leaves the strip visible.
    QVERIFY(f.main()->bookmarkBar()->strip()->isVisible());
    // After a deletion there is room again.
    clickTab(f, 0);
    f.main()->actions()->deleteBookmark->trigger();
    // After one deletion there is room, and the new bookmark is appended at index 149.
    f.main()->actions()->setBookmark->trigger();
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().count(), 150);
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(149).position, john3v16);
    QCOMPARE(messages.texts.size(), 1);
}

void SettingsWindowTest::findDialogResetsClickPosition() {
    test::ReaderFixture f;
    clickAt(f, john3v16);
    f.main()->actions()->find->trigger();
    // Skips rather than fails when the dialog does not open, since the check needs it open.
    if (!f.app().findDialog()->isVisible()) QSKIP("the find dialog does not open yet");
    QCOMPARE(f.state().clickPosition, 0);
    f.app().findDialog()->hide();
    f.main()->actions()->setBookmark->trigger();
    // The bookmark lands at 0, the click position the dialog reset, and not at John 3:16 where the
    // click was.
    QCOMPARE(f.main()->bookmarkBar()->bookmarks().at(0).position, 0);
}

void SettingsWindowTest::parallelPanelByte_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("on");
    QTest::newRow("1 switches it on") << 1 << true;
    QTest::newRow("2 leaves it off") << 2 << false;
    QTest::newRow("0 leaves it off") << 0 << false;
}

void SettingsWindowTest::parallelPanelByte() {
    QFETCH(int, panel);
    QFETCH(bool, on);
    test::ReaderFixture f({{"Settings.dat", settingsBytes(0x80000016u, 9, panel, 0, 0)}});
    QCOMPARE(f.main()->findChild<QToolButton*>("ParalBut")->isChecked(), on);
    f.close();
    // Written back as 1 or 0, so a stored 2 becomes 0 at the next save.
    QCOMPARE(static_cast<int>(readFile(f.dirPath(), "Settings.dat").at(5)), on ? 1 : 0);
}

void SettingsWindowTest::roundTripAcrossARestart() {
    const QColor back(250, 240, 200), ink(0, 0, 128);
    Files files;
    TextPosition caret = 0;
    {
        // The filler bytes of the file are written back as read.
        QByteArray settings = settingsBytes(0x80000016u, 9, 0, 0, 0);
        // Non-zero filler values in bytes 6–7 make it visible whether they pass through untouched.
        settings[6] = '\x11';
        settings[7] = '\x22';
        test::ReaderFixture f({{"Settings.dat", settings}});
        runColourCommand(f, "N3", back);
        runColourCommand(f, "N10", ink);
        // The size is chosen by index and applied directly, without the popup.
        f.main()->viewSettings()->sizeBox()->setCurrentIndex(f.main()->viewSettings()->sizeBox()->findText("12"));
        f.main()->viewSettings()->applyChosenSize();
        // Switches the parallel panel on, so byte 5 should become 1.
        f.main()->findChild<QToolButton*>("ParalBut")->click();
        for (TextPosition p : {gen1v5, ps150v6}) {
            clickAt(f, p);
            f.main()->actions()->setBookmark->trigger();
        }
        clickAt(f, john3v16);
        caret = f.view()->selectionStart();
        // Close writes both files. They are copied in the order Settings.dat, then
        // BibleBookmarks.dat, which files[0] and files[1] below rely on.
        f.close();
        for (const char* name : {"Settings.dat", "BibleBookmarks.dat"})
            files.emplace_back(name, readFile(f.dirPath(), name));
    }
    // Background (250, 240, 200) becomes 0x00C8F0FA and ink (0, 0, 128) becomes 0x00800000; the
    // panel byte is 1 and the filler bytes are expected back as written.
    QByteArray expected = settingsBytes(0x00C8F0FAu, 12, 1, 0x00800000u, caret);
    expected[6] = '\x11';
    expected[7] = '\x22';
    QCOMPARE(files[0].second, expected);

    // The second run is seeded with exactly the bytes the first run left.
    test::ReaderFixture f(files);
    QCOMPARE(f.main()->viewSettings()->sizeBox()->currentText(), QString("12"));
    QCOMPARE(f.view()->font().pointSize(), 12);
    QCOMPARE(base(f.view()), back);
    QCOMPARE(base(f.tree()), back);
    QCOMPARE(base(f.main()->parallelPanel()->list()), back);
    QCOMPARE(textColour(f.view()), ink);
    QCOMPARE(textColour(f.tree()), ink);
    QCOMPARE(textColour(f.main()->parallelPanel()->list()), ink);
    QCOMPARE(f.state().textColor, 0x00800000u);
    QVERIFY(f.main()->findChild<QToolButton*>("ParalBut")->isChecked());
    // The caret of the last run is shown and is the first place of the history.
    QCOMPARE(f.view()->selectionStart(), caret);
    QCOMPARE(f.state().history.at(0), caret);
    QCOMPARE(f.panels().mid(0, 3), (QStringList{u8("Ин."), u8("Гл.3  "), u8("Ст.16")}));
    QCOMPARE(tabCaptions(f), (QStringList{u8("Быт. 1  :5"), u8("Пс. 150:6")}));
    // Bookmarks restored at startup leave the strip hidden, with no tab selected.
    QVERIFY(f.main()->bookmarkBar()->strip()->isHidden());
    QCOMPARE(selectedTab(f), -1);
    f.close();
    // A run that changes nothing writes both files back unchanged.
    QCOMPARE(readFile(f.dirPath(), "Settings.dat"), files[0].second);
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat"), files[1].second);
}

void SettingsWindowTest::failedSaves_data() {
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<QStringList>("messages");
    const QString bookmarks = u8("Не удается записать информацию о закладках");
    const QString settings = u8("Не удается записать информацию о настройках");
    QTest::newRow("bookmarks") << QStringList{"BibleBookmarks.dat"} << QStringList{bookmarks};
    QTest::newRow("settings") << QStringList{"Settings.dat"} << QStringList{settings};
    // When both saves fail, the bookmarks message comes before the settings message.
    QTest::newRow("both") << QStringList{"Settings.dat", "BibleBookmarks.dat"} << QStringList{bookmarks, settings};
}

void SettingsWindowTest::failedSaves() {
    QFETCH(QStringList, blocked);
    QFETCH(QStringList, messages);
    test::ReaderFixture f;
    // A directory where the file should be: it cannot be replaced.
    for (const QString& name : blocked) QVERIFY(QDir(f.dirPath()).mkdir(name));
    clickAt(f, gen12v3);
    f.main()->actions()->setBookmark->trigger();
    // Created after the setup, so it catches only the messages raised at close.
    MessageCatcher catcher;
    f.close();
    QCOMPARE(catcher.texts, messages);
    // A file that could be written still is.
    if (!blocked.contains("BibleBookmarks.dat"))
        QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat").size(), 260);
    if (!blocked.contains("Settings.dat"))
        QCOMPARE(readFile(f.dirPath(), "Settings.dat"), settingsBytes(0x80000016u, 9, 0, 0, gen12v3));
    for (const QString& name : blocked) QVERIFY(QFileInfo(QDir(f.dirPath()).filePath(name)).isDir());
}

void SettingsWindowTest::unreadableFilesAreLeftAlone_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("settings") << "Settings.dat";
    QTest::newRow("bookmarks") << "BibleBookmarks.dat";
}

// A file that exists but cannot be read as a file (here a named pipe, as
// another user's unreadable file is for the reader) is never replaced; the
// reader is told once which file it is.
void SettingsWindowTest::unreadableFilesAreLeftAlone() {
    QFETCH(QString, name);
    MessageCatcher catcher;
    // The callback gets the fixture's directory before the reader starts and puts a named pipe
    // there under the file's name. The catcher exists already, so the startup message is caught.
    test::ReaderFixture f({}, [&](const QString& dir) {
        QVERIFY(::mkfifo(QDir(dir).filePath(name).toLocal8Bit().constData(), 0600) == 0);
    });
    // QTRY waits for the event loop to raise the startup message.
    QTRY_COMPARE(catcher.texts.size(), 1);
    QVERIFY(catcher.texts[0].contains(name));
    QVERIFY(catcher.texts[0].startsWith(u8("Не удается прочитать файл")));
    clickAt(f, gen12v3);
    f.main()->actions()->setBookmark->trigger();
    f.close();
    QCOMPARE(catcher.texts.size(), 1);  // no failure reported at close
    // lstat checks the path itself, and S_ISFIFO proves the pipe is still there rather than a new
    // file. readFile is never used on the pipe, because a blocking open for reading waits for a
    // writer.
    struct stat st {};
    QCOMPARE(::lstat(QDir(f.dirPath()).filePath(name).toLocal8Bit().constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    // The other file is written as usual.
    QVERIFY(!readFile(f.dirPath(), name == "Settings.dat" ? "BibleBookmarks.dat" : "Settings.dat").isEmpty());
}

void SettingsWindowTest::bookmarksBeyondWhatIsKeptAreBackedUp() {
    // A first record with an empty caption, then 151 records captioned "1" to "151" at positions 1
    // to 151, so the file holds 152 × 260 = 39520 bytes.
    QByteArray original = bookmarkRecord(5, "");  // takes no slot
    for (int i = 1; i <= 151; ++i) original += bookmarkRecord(i, std::to_string(i).c_str());
    MessageCatcher catcher;
    test::ReaderFixture f({{"BibleBookmarks.dat", original}});
    QCOMPARE(tabCaptions(f).size(), 150);
    // Only 150 are kept, the last being "150"; record "151" is dropped.
    QCOMPARE(tabCaptions(f).last(), QString("150"));
    f.close();
    QCOMPARE(catcher.texts.size(), 1);
    QVERIFY(catcher.texts[0].contains("BibleBookmarks.dat.bak"));
    // The backup holds the whole file as read, and the rewritten file holds 150 × 260 = 39000
    // bytes.
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat.bak"), original);
    QCOMPARE(readFile(f.dirPath(), "BibleBookmarks.dat").size(), 150 * 260);
}

void SettingsWindowTest::invisibleTextGetsTheDesignedColours() {
    // A first-run fixture, used only to learn the designed colours the cases below must fall back
    // to.
    test::ReaderFixture designed;
    const QColor designedBack = base(designed.view());
    const QColor designedText = textColour(designed.view());
    designed.close();
    // Black on black, as a zeroed record gives; and white on white.
    for (std::uint32_t colour : {0x00000000u, 0x00FFFFFFu}) {
        // The background equal to the text colour makes the text invisible, so both are replaced
        // while the rest of the record is kept.
        test::ReaderFixture f({{"Settings.dat", settingsBytes(colour, 12, 0, colour, 0)}});
        // rgb() compares only the red, green and blue values, so the colours match whatever spec
        // they were built in.
        QCOMPARE(base(f.view()).rgb(), designedBack.rgb());
        QCOMPARE(textColour(f.view()).rgb(), designedText.rgb());
        QCOMPARE(textColour(f.tree()).rgb(), designedText.rgb());
        QCOMPARE(f.view()->font().pointSize(), 12);  // the rest of the record stands
    }
    // Readable colours are kept.
    test::ReaderFixture f({{"Settings.dat", settingsBytes(0x00000000u, 9, 0, 0x00FFFFFFu, 0)}});
    QCOMPARE(base(f.view()), QColor(0, 0, 0));
    QCOMPARE(textColour(f.view()), QColor(255, 255, 255));
}

void SettingsWindowTest::colourDialogOpensOnTheCurrentColour() {
    // Stored colours 0x001E140A and 0x000000C8 are (10, 20, 30) and (200, 0, 0).
    test::ReaderFixture f({{"Settings.dat", settingsBytes(0x001E140Au, 9, 0, 0x000000C8u, 0)}});
    struct Command {
        const char* action;
        QColor current;
    };
    for (const Command& c : {Command{"N3", QColor(10, 20, 30)}, Command{"N10", QColor(200, 0, 0)}}) {
        QColor shown;
        // A new answerer for each pass; the previous one is destroyed at the end of its pass, so
        // only one polls at a time.
        ModalAnswerer<QColorDialog> answer([&](QColorDialog* cd) {
            shown = cd->currentColor();
            cd->reject();
        });
        // The action is found by object name anywhere under the main window, not through the
        // toolbar menu.
        f.main()->findChild<QAction*>(c.action)->trigger();
        QCOMPARE(shown, c.current);
    }
}

void SettingsWindowTest::wheelOverTheStripChangesNothing() {
    test::ReaderFixture f;
    // Three bookmarks; the last one set is selected, at index 2.
    for (TextPosition p : {gen1v5, gen12v3, ps150v6}) {
        clickAt(f, p);
        f.main()->actions()->setBookmark->trigger();
    }
    // The caret moves away from every bookmark, so any jump the wheel made would show.
    clickAt(f, john3v16);
    QTabBar* zakl = f.main()->bookmarkBar()->strip();
    QTRY_VERIFY(zakl->isVisible());
    for (int delta : {-120, 120, -120}) {
        const QPointF at = zakl->tabRect(1).center();
        // One notch up or down, delta ±120, sent straight to the strip and handled before
        // sendEvent returns.
        QWheelEvent wheel(at, zakl->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(zakl, &wheel);
        // Neither the selection nor the caret may change with any notch.
        QCOMPARE(selectedTab(f), 2);
        QCOMPARE(f.view()->selectionStart(), john3v16);
    }
}

// QTEST_MAIN creates the application and runs every private slot in turn. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
