// The tool windows as desktop citizens, with the GNOME platform theme Qt
// picks on many desktops: Enter in the find field searches, closing a dialog
// gives the keys back to the text, the tool windows belong to the main window
// (transient for it, not above other programs, no task-bar entries), and the
// found list lies on screen, wide enough for its caption.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include "app/group_box_edit.h"
#include "app_fixture.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

// A window of the program by its name, wherever it hangs.
template <typename T>
T* window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name)) return qobject_cast<T*>(w);
    qWarning("no window %s", name);
    return nullptr;
}

FindDialog* findForm(test::ReaderFixture&) { return window<FindDialog>("FindForm"); }
FoundList* listForm(test::ReaderFixture&) { return window<FoundList>("ListForm"); }
GotoDialog* gotoForm(test::ReaderFixture&) { return window<GotoDialog>("GotoForm"); }

template <typename T>
T* control(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(name);
    if (!w) qWarning("no control %s", name);
    return w;
}

QString xprop(QWidget* window, const char* property) { return test::xprop(window->winId(), {property}); }

void searchBy(test::ReaderFixture& f, const char* text) {
    FindDialog* d = findForm(f);
    f.main()->actions()->find->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->setSearchText(u8(text));
    QTest::keyClick(d->edit()->lineEdit(), Qt::Key_Return);
}

}  // namespace

class ToolWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void enterInTheFieldSearchesOnce();
    void closingADialogGivesTheKeysToTheText_data();
    void closingADialogGivesTheKeysToTheText();
    void toolWindowsBelongToTheMainWindow();
    void foundListOnScreenAndWideEnough();
};

void ToolWindowsTest::enterInTheFieldSearchesOnce() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::ReaderFixture f;
    FindDialog* d = findForm(f);
    QSignalSpy searches(d, &FindDialog::searchRequested);
    searchBy(f, "свет");
    QTRY_VERIFY(listForm(f)->isVisible());
    QCOMPARE(listForm(f)->count(), 460);
    QCOMPARE(searches.size(), 1);
    // Enter with the caret anywhere in the field, also after a click on the
    // button moved the focus away and back.
    QTest::mouseClick(control<QPushButton>(d, "B1"), Qt::LeftButton);
    QCOMPARE(searches.size(), 2);
    d->edit()->lineEdit()->setFocus();
    QTest::keyClick(d->edit()->lineEdit(), Qt::Key_Enter);
    QCOMPARE(searches.size(), 3);
}

void ToolWindowsTest::closingADialogGivesTheKeysToTheText_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");  // empty: Esc
    QTest::newRow("go-to OK") << "GotoForm" << "GO";
    QTest::newRow("go-to Отмена") << "GotoForm" << "BitBtn2";
    QTest::newRow("go-to Esc") << "GotoForm" << "";
    QTest::newRow("find Отмена") << "FindForm" << "B2";
    QTest::newRow("find Esc") << "FindForm" << "";
}

void ToolWindowsTest::closingADialogGivesTheKeysToTheText() {
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    test::ReaderFixture f;
    // A search first, so that the found list is there to take the keys.
    searchBy(f, "свет");
    QTRY_VERIFY(listForm(f)->isActiveWindow());
    QAction* open = dialog == "GotoForm" ? f.main()->actions()->goTo : f.main()->actions()->find;
    QDialog* d = window<QDialog>(qPrintable(dialog));
    open->trigger();
    QVERIFY(QTest::qWaitForWindowActive(d));
    if (button.isEmpty())
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
    else
        QTest::mouseClick(control<QPushButton>(d, qPrintable(button)), Qt::LeftButton);
    QTRY_VERIFY(d->isHidden());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.view()));
    QVERIFY(listForm(f)->isVisible());
}

void ToolWindowsTest::toolWindowsBelongToTheMainWindow() {
    test::ReaderFixture f;
    searchBy(f, "свет");
    f.main()->actions()->goTo->trigger();
    f.app().commentaryWindow()->show();
    auto* prompt = window<NotFoundPrompt>("Confirm");
    prompt->show();
    const QList<QWidget*> tools{findForm(f), listForm(f), gotoForm(f), f.app().commentaryWindow(), prompt};
    for (QWidget* w : tools) {
        const char* name = qPrintable(w->objectName());
        QVERIFY2(QTest::qWaitForWindowExposed(w), name);
        QVERIFY2(w->windowHandle()->transientParent() == f.main()->windowHandle(), name);
        QVERIFY2(!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), name);
        const QString mainId = QString::number(f.main()->winId(), 16);
        QVERIFY2(xprop(w, "WM_TRANSIENT_FOR").contains(mainId), name);
        QVERIFY2(!xprop(w, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"), name);
        // No task-bar entry: a utility window that skips the task bar (task
        // bars list utility windows too).
        const QString type = xprop(w, "_NET_WM_WINDOW_TYPE") + xprop(w, "_NET_WM_STATE");
        QVERIFY2(type.contains("_NET_WM_WINDOW_TYPE_UTILITY") && type.contains("_NET_WM_STATE_SKIP_TASKBAR"),
                 qPrintable(w->objectName() + ": " + type));
    }
}

void ToolWindowsTest::foundListOnScreenAndWideEnough() {
    test::ReaderFixture f;
    // The main window not maximised and partly below the screen's bottom: the
    // list still opens at its left, inside the screen.
    const QRect area = f.main()->screen()->availableGeometry();
    f.main()->showNormal();
    f.main()->setGeometry(area.left() + 200, area.bottom() - 300, 700, 600);
    QTRY_COMPARE(f.main()->geometry().top(), area.bottom() - 300);
    searchBy(f, "свет");
    FoundList* list = listForm(f);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(list->windowTitle(), u8("460 совпадений"));
    QVERIFY2(area.contains(list->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(list->frameGeometry().x()).arg(list->frameGeometry().y())
                            .arg(list->frameGeometry().width()).arg(list->frameGeometry().height())));
    QCOMPARE(list->frameGeometry().left(), f.main()->frameGeometry().left());
    // The caption in a bold title face, with room for the title bar's icon and buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    QVERIFY(list->width() >= QFontMetrics(titleFont).horizontalAdvance(list->windowTitle()) + 80);
}

int main(int argc, char** argv) {
    // The theme GNOME and other desktops make Qt pick.
    qputenv("QT_QPA_PLATFORMTHEME", "gnome");
    QApplication app(argc, argv);
    ToolWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tool_windows_test.moc"
