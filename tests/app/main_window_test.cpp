// The reading window as a user meets it: start-up, the book tree, history,
// the splash, the minimise command and the tray menu, clicks and keys.
#include <functional>

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTextBlock>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

#include "app_fixture.h"
#include "message_boxes.h"

using namespace kelvora;
using kelvora::test::u8;

// Each private slot runs as its own test under QTEST_MAIN, and each builds a fresh ReaderFixture,
// so no window, history or setting carries over from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void openingABookFromTheTree();
    void treeColumnFitsTheShownLabels();
    void enterOnANodeOpensIt();
    void groupNodesOpenNothing();
    void splashGoesOnTheThirdTick();
    void minimiseCommandHidesAndRestoresToolWindows();
    void trayMenuCaptions();
    void clicksAndKeysRelocate();
    void systemWideHotkeys();
};

// Checks the reader exactly as the fixture leaves it after start-up, before any input.
void MainWindowTest::startUpState() {
    test::ReaderFixture f;
    QCOMPARE(f.main()->windowTitle(), u8("Бытие"));
    QCOMPARE(f.panels(), (QStringList{u8("Быт."), "", "", ""}));
    QCOMPARE(f.tree()->selectedIndex(), 1);
    QCOMPARE(f.tree()->nodeImage(1), 1);
    QCOMPARE(f.state().highlightedBookNode, 1);
    QCOMPARE(f.tree()->nodeCount(), 117);
    QCOMPARE(f.tree()->nodeImage(109), 2);  // a map
    // The history has an entry at index 0 (the start-up place, offset 0) that count() leaves out,
    // so recorded places start at index 1, as openingABookFromTheTree shows.
    QCOMPARE(f.state().history.at(0), 0);
    QCOMPARE(f.state().history.count(), 0);
    QCOMPARE(f.view()->firstVisibleLine(), 0);
    QVERIFY(f.view()->isReadOnly());
    QVERIFY(f.main()->parallelPanel()->list()->isHidden());
    QVERIFY(f.main()->bookmarkBar()->strip()->isHidden());
    // Every toolbar control of the layout, with its hint.
    const std::pair<const char*, const char*> buttons[] = {
        {"Undo", "Назад"}, {"Redo", "Вперед"}, {"ToolButton1", "Найти текст"},
        {"ToolButton11", "Перейти к стиху"}, {"ToolButton2", "предыдущая глава"},
        {"ToolButton4", "следующая глава"}, {"ToolButton6", "Закладки"},
        {"ToolButton8", "Копировать выделенный\nфрагмент в буфер"}, {"ToolButton13", "Настройки"},
        {"ParalBut", "Параллельные места"}, {"ToolButton3", "О программе"}, {"ToolButton5", "Выход из программы"},
    };
    // QVERIFY2 ends the test with the control's name when findChild finds nothing, so toolTip() is
    // never read through a null pointer.
    for (const auto& [name, hint] : buttons) {
        QToolButton* b = f.main()->findChild<QToolButton*>(name);
        QVERIFY2(b, name);
        QCOMPARE(b->toolTip(), u8(hint));
    }
    QVERIFY(f.main()->findChild<QToolButton*>("ParalBut")->isCheckable());
    QCOMPARE(f.main()->viewSettings()->sizeBox()->count(), 19);
    QCOMPARE(f.main()->viewSettings()->sizeBox()->currentText(), QString("9"));
    QCOMPARE(f.main()->statusPanel(0)->width(), 100);
    QCOMPARE(f.main()->statusPanel(1)->width(), 63);
    QCOMPARE(f.main()->statusPanel(2)->width(), 65);
    QVERIFY(f.main()->statusPanel(0)->font().bold());
    QCOMPARE(f.main()->statusPanel(0)->font().pointSize(), 10);
    // The windows created after the main one exist and are hidden.
    QVERIFY(f.app().findDialog() && f.app().findDialog()->isHidden());
    QVERIFY(f.app().foundList() && f.app().foundList()->isHidden());
    QVERIFY(f.app().gotoDialog() && f.app().gotoDialog()->isHidden());
    QVERIFY(f.app().commentaryWindow() && f.app().commentaryWindow()->isHidden());
    QVERIFY(f.app().notFoundPrompt() && f.app().notFoundPrompt()->isHidden());
}

// Opening a node both moves the view and records one history entry, and back and forward then move
// between recorded places without adding new ones.
void MainWindowTest::openingABookFromTheTree() {
    test::ReaderFixture f;
    const Book& john = f.state().catalogue.book(54);
    f.openNode("Евангелие от Иоанна");
    QCOMPARE(f.main()->windowTitle(), u8("Евангелие от Иоанна"));
    QCOMPARE(f.panels(), (QStringList{u8("Ин."), "", "", ""}));
    QCOMPARE(f.view()->selectionStart(), john.startOffset);
    QCOMPARE(f.view()->selectionLength(), 0);
    QCOMPARE(f.view()->firstVisibleLine(), f.state().text->lineOf(john.startOffset));
    QCOMPARE(f.state().history.count(), 1);
    QCOMPARE(f.state().history.at(1), john.startOffset);
    int node = f.tree()->findLabel(john.fullName);
    QCOMPARE(f.state().highlightedBookNode, node);
    QCOMPARE(f.tree()->nodeImage(1), 0);  // Genesis gave up the highlight

    // "Назад" returns to the start-up place, "Вперед" to the book again.
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), 0);
    QCOMPARE(f.main()->windowTitle(), u8("Бытие"));
    // A second "Назад" at the oldest entry leaves the view where it is instead of going below the
    // start-up place.
    f.main()->actions()->back->trigger();
    QCOMPARE(f.view()->selectionStart(), 0);
    // After two backs, one forward reaches John again. The count stays at 1 because stepping
    // through the history records nothing.
    f.main()->actions()->forward->trigger();
    QCOMPARE(f.view()->selectionStart(), john.startOffset);
    QCOMPARE(f.state().history.count(), 1);
}

namespace {

// The width a plain tree sizing its column to its contents gives for the same
// nodes, images, font and opened nodes.
int widthSizedToContents(const QTreeWidget* tree) {
    // Builds a separate tree with the same labels, icons, font, indentation and open groups. Qt's
    // ResizeToContents mode then gives the width the reader's column should have, with no
    // dependence on how the reader computes it.
    QTreeWidget plain;
    plain.setHeaderHidden(true);
    plain.setFont(tree->font());
    plain.setIndentation(tree->indentation());
    plain.setUniformRowHeights(true);
    plain.header()->setStretchLastSection(false);
    plain.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // A std::function is used because the lambda calls itself, and a lambda stored in auto cannot
    // refer to its own variable inside its body.
    std::function<void(const QTreeWidgetItem*, QTreeWidgetItem*)> copy = [&](const QTreeWidgetItem* from,
                                                                             QTreeWidgetItem* to) {
        for (int i = 0; i < from->childCount(); ++i) {
            auto* child = new QTreeWidgetItem(to);
            child->setText(0, from->child(i)->text(0));
            child->setIcon(0, from->child(i)->icon(0));
            copy(from->child(i), child);
        }
        // The open state is copied after the children exist, so the copy shows the same labels as
        // the source tree.
        to->setExpanded(from->isExpanded());
    };
    copy(tree->invisibleRootItem(), plain.invisibleRootItem());
    // Both trees get the same size, so both are measured in the same viewport.
    plain.resize(tree->size());
    // Sizes the column at once instead of waiting for a later layout pass, so columnWidth(0) is
    // already final when it is read.
    plain.header()->resizeSections(QHeaderView::ResizeToContents);
    return plain.columnWidth(0);
}

}  // namespace

// The column is as wide as the widest label shown: labels are never cut, and
// closing a group gives the width back.
void MainWindowTest::treeColumnFitsTheShownLabels() {
    test::ReaderFixture f;
    BookTree* tree = f.tree();
    QCOMPARE(tree->columnWidth(0), widthSizedToContents(tree));
    const int atStart = tree->columnWidth(0);
    // Opening every node shows every label, so the column must grow past its start-up width.
    for (int i = 0; i < tree->nodeCount(); ++i) tree->node(i)->setExpanded(true);
    QCOMPARE(tree->columnWidth(0), widthSizedToContents(tree));
    const int allOpen = tree->columnWidth(0);
    QVERIFY(allOpen > atStart);
    const TextPosition revelation = f.state().catalogue.book(76).startOffset;
    f.main()->showRange(revelation, revelation);  // a book change keeps the width
    // locateReference moves the highlight to Revelation's node. The width must not change, because
    // the same labels are still shown.
    f.main()->locateReference();
    QCOMPARE(f.state().highlightedBookNode, tree->findLabel(f.state().catalogue.book(76).fullName));
    QCOMPARE(tree->columnWidth(0), widthSizedToContents(tree));
    // With every group closed, the column ends narrower than at start-up, so the start-up tree
    // must show some label wider than any left visible once all groups are closed.
    for (int i = 0; i < tree->nodeCount(); ++i) tree->node(i)->setExpanded(false);
    QCOMPARE(tree->columnWidth(0), widthSizedToContents(tree));
    QVERIFY(tree->columnWidth(0) < atStart);
}

// Return on the current node opens its book as a tree activation would: the caret goes to the
// book's start, the first panel gets its short name and exactly one place is recorded.
void MainWindowTest::enterOnANodeOpensIt() {
    test::ReaderFixture f;
    int node = f.tree()->findLabel(f.state().catalogue.book(2).fullName);
    f.tree()->setFocus();
    f.tree()->setCurrentItem(f.tree()->node(node));
    QTest::keyClick(f.tree(), Qt::Key_Return);
    QCOMPARE(f.view()->selectionStart(), f.state().catalogue.book(2).startOffset);
    QCOMPARE(f.panel(0), u8("Исх."));
    QCOMPARE(f.state().history.count(), 1);
}

void MainWindowTest::groupNodesOpenNothing() {
    test::ReaderFixture f;
    // Puts the caret at offset 5000 and relocates, so the tests below can check that group nodes
    // leave both the view and the history alone.
    f.view()->showRange(5000, 5000);
    f.main()->locateReference();
    f.openNode("Ветхий Завет");
    QCOMPARE(f.state().history.count(), 0);
    QCOMPARE(f.view()->selectionStart(), 5000);
    // A group other than the first records the unchanged place once more.
    f.openNode("Дополнения");
    QCOMPARE(f.state().history.count(), 1);
    QCOMPARE(f.state().history.at(1), 5000);
    QCOMPARE(f.view()->selectionStart(), 5000);
    // A commentary label never moves the view. No content library lies beside
    // this test program: the label only reports that its library is missing.
    test::MessageBoxes boxes;
    f.openNode("Толкование на Евангелие от Матфея");
    // take() sweeps once more before returning, so a box still open at this point is caught too.
    QCOMPARE(boxes.take(), QStringList{u8("Невозможно загрузить TolkovEv.dll")});
    QCOMPARE(f.view()->selectionStart(), 5000);
    QCOMPARE(f.state().history.count(), 1);
}

// Bounds the splash's lifetime on both sides: still alive at 1500 ms, gone before 4500 ms (1500
// waited plus the 3000 ms retry limit).
void MainWindowTest::splashGoesOnTheThirdTick() {
    test::ReaderFixture f;
    QVERIFY(f.app().splashAlive());
    QTest::qWait(1500);
    QVERIFY(f.app().splashAlive());
    QTRY_VERIFY_WITH_TIMEOUT(!f.app().splashAlive(), 3000);
}

void MainWindowTest::minimiseCommandHidesAndRestoresToolWindows() {
    test::ReaderFixture f;
    QWidget* find = f.app().findDialog();
    QWidget* go = f.app().gotoDialog();
    QWidget* list = f.app().foundList();
    find->show();
    go->show();
    // The first call hides the main window and every tool window, and records which tool windows
    // were open at that moment.
    f.main()->tray()->minimiseCommand();
    QVERIFY(f.main()->isHidden());
    QVERIFY(find->isHidden() && go->isHidden() && list->isHidden());
    // Only the two windows shown above are recorded as open. The found list was never shown, so
    // its entry stays false.
    QCOMPARE(f.main()->tray()->toolWindowMemory(), (std::array<bool, 4>{false, true, true, false}));
    // The second call shows the main window again and reopens only the tool windows the memory
    // marked as open.
    f.main()->tray()->minimiseCommand();
    QVERIFY(f.main()->isVisible());
    QVERIFY(find->isVisible() && go->isVisible());
    QVERIFY(list->isHidden());
    // Closed before hiding, so it stays closed after coming back.
    go->hide();
    f.main()->tray()->minimiseCommand();
    f.main()->tray()->minimiseCommand();
    QVERIFY(go->isHidden());
    QVERIFY(find->isVisible());
    QCOMPARE(f.panel(0), u8("Быт."));  // relocated on showing
}

void MainWindowTest::trayMenuCaptions() {
    test::ReaderFixture f;
    QMenu* menu = f.main()->tray()->menu();
    QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 6);
    // The signal is emitted by hand, before any caption is read, as it would be when the menu
    // opens.
    emit menu->aboutToShow();
    QCOMPARE(actions[0]->text(), u8("Свернуть"));
    QCOMPARE(actions[0]->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(actions[1]->text(), u8("О программе"));
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[3]->text(), u8("Выйти"));
    QCOMPARE(actions[3]->shortcut(), QKeySequence("Ctrl+Alt+X"));
    QVERIFY(actions[4]->isSeparator());
    QCOMPARE(actions[5]->text(), u8("Сочетания клавиш во всей системе"));
    QVERIFY(actions[5]->isCheckable() && actions[5]->isChecked());
    // After minimising, the next aboutToShow turns the first caption into "Развернуть", and
    // triggering it brings the window back.
    f.main()->tray()->minimiseCommand();
    emit menu->aboutToShow();
    QCOMPARE(actions[0]->text(), u8("Развернуть"));
    actions[0]->trigger();
    // QTRY_VERIFY polls until the condition holds or its timeout passes.
    QTRY_VERIFY(f.main()->isVisible());
}

void MainWindowTest::clicksAndKeysRelocate() {
    test::ReaderFixture f;
    // Copies the text's bytes into a std::string, so the comparison below checks content and not
    // identity.
    const std::string before(f.view()->text().bytes());
    // A click on the second line (chapter line "Гл.1") of Genesis.
    QRect rect = f.view()->cursorRect(f.view()->text().lineStart(1));
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center() + QPoint(2, 0));
    // On a chapter line the chapter panel reads "Гл.1  " with trailing spaces, and the verse panel
    // shows "Ст." with no number.
    QCOMPARE(f.panels(), (QStringList{u8("Быт."), u8("Гл.1  "), u8("Ст."), ""}));
    QCOMPARE(f.state().clickPosition, f.view()->selectionStart());
    // Down moves to verse 1, and the verse panel relocates with it.
    QTest::keyClick(f.view(), Qt::Key_Down);
    QCOMPARE(f.panel(2), u8("Ст.1"));
    // Typed characters never reach the text.
    QTest::keyClicks(f.view(), "abc");
    QTest::keyClick(f.view(), Qt::Key_Backspace);
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QVERIFY(f.view()->text().bytes() == before);
    QCOMPARE(f.panel(2), u8("Ст.1"));
}

namespace {

// Sends keys through the window system with the external xdotool program, so Qt's own key delivery
// is bypassed and only a system-wide grab can see them. QProcess::execute blocks until xdotool
// exits.
void pressOnDesktop(const char* keys) {
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
}

}  // namespace

void MainWindowTest::systemWideHotkeys() {
    test::ReaderFixture f;
    // Another window has the focus: the keys still reach the program.
    QWidget other;
    other.setWindowTitle("other");
    other.show();
    other.activateWindow();
    // Waits until the other window is exposed, so the keys are sent while the reader does not have
    // the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    f.app().gotoDialog()->show();
    pressOnDesktop("ctrl+o");
    QTRY_VERIFY(f.main()->isHidden());
    QVERIFY(f.app().gotoDialog()->isHidden());
    // While hidden only Ctrl+O acts.
    pressOnDesktop("ctrl+alt+x");
    pressOnDesktop("ctrl+g");
    // A fixed wait is used because the check is that nothing changes, and QTRY cannot wait for
    // something not to happen.
    QTest::qWait(300);
    QVERIFY(f.main()->isHidden());
    pressOnDesktop("ctrl+o");
    QTRY_VERIFY(f.main()->isVisible());
    // Showing again brings back the goto dialog that was open before hiding.
    QTRY_VERIFY(f.app().gotoDialog()->isVisible());
    // With NumLock on the grab still catches the key.
    pressOnDesktop("Num_Lock");
    pressOnDesktop("ctrl+o");
    QTRY_VERIFY(f.main()->isHidden());
    pressOnDesktop("ctrl+o");
    QTRY_VERIFY(f.main()->isVisible());
    // NumLock is toggled back to restore the desktop. Ctrl+Alt+X then acts while the window is
    // shown, and the main window ends hidden.
    pressOnDesktop("Num_Lock");
    pressOnDesktop("ctrl+alt+x");
    QTRY_VERIFY(f.main()->isHidden());
}

// Creates the application object and runs every private slot of MainWindowTest in declaration
// order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
