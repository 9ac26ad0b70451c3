// The reader under a real window manager (openbox), with a notification area
// or without one (KELVORA_EXPECT_TRAY=1 or 0 says which the run provides):
// minimising and restoring again and again leaves a mapped, painted window
// with its status bar on screen; without a notification area the program
// minimises to the task bar instead of vanishing; un-maximising stays inside
// the screen; tool windows belong to the main window and stay below the
// program's modal dialogs; every window carries the program's icon.
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <set>

#include "app/group_box_edit.h"
#include "platform/window_manager.h"
#include "tests/app/app_fixture.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

bool trayExpected() { return qgetenv("KELVORA_EXPECT_TRAY") == "1"; }

QString xprop(QWidget* w, const char* property) { return test::xprop(w->winId(), {property}); }

QString rootProperty(const char* property) {
    QProcess p;
    p.start("xprop", {"-root", property});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    QVERIFY2(p.waitForFinished(10000) && p.exitCode() == 0, qPrintable(program + " " + arguments.join(' ')));
}

// What the window manager says of the main window: WM_STATE and _NET_WM_STATE.
QString managedState(QWidget* w) { return xprop(w, "WM_STATE") + xprop(w, "_NET_WM_STATE"); }

bool viewable(QWidget* w) {
    QProcess p;
    p.start("xwininfo", {"-id", QString::number(w->winId())});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().contains("IsViewable");
}

// How many colours (up to 4) a region of the screen shows.
int coloursOnScreen(const QRect& region) {
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, region.x(), region.y(), region.width(),
                                                                      region.height()).toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 4; y += 2)
        for (int x = 0; x < image.width() && colours.size() < 4; ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The main window is on screen as the reader wants it: mapped and managed as
// a normal window, its text and status bar drawn (an empty frame or a window
// left unpainted shows one or two colours), the status bar inside the
// screen's available area.
bool shownWhole(test::ReaderFixture& f, QString* why) {
    MainWindow* main = f.main();
    if (!main->isVisible() || main->isMinimized())
        return *why = QStringLiteral("hidden %1 or minimised %2 in Qt; ").arg(main->isHidden()).arg(main->isMinimized()) +
                      managedState(main),
               false;
    if (!viewable(main)) return *why = "not viewable " + managedState(main) + test::xprop(main->winId(), {"WM_HINTS"}), false;
    if (!xprop(main, "WM_STATE").contains("Normal")) return *why = "WM_STATE " + xprop(main, "WM_STATE"), false;
    const QRect area = main->screen()->availableGeometry();
    const QRect bar(main->statusBar()->mapToGlobal(QPoint(0, 0)), main->statusBar()->size());
    if (!area.contains(bar)) return *why = QStringLiteral("status bar off screen"), false;
    const QRect view(f.view()->mapToGlobal(QPoint(0, 0)), f.view()->size());
    for (const QRect& r : {bar.adjusted(0, 2, -bar.width() / 2, -2), view.adjusted(40, 40, -40, -40)})
        if (coloursOnScreen(r) < 3) return *why = QStringLiteral("not painted"), false;
    return true;
}

bool activeAsTheWindowManagerSays() {
    QWidget* active = QApplication::activeWindow();
    return active && rootProperty("_NET_ACTIVE_WINDOW").endsWith("0x" + QString::number(active->winId(), 16) + "\n");
}

// Waits until the main window is shown whole (a repaint in progress may hide
// it for a moment after that, which is no fault).
#define QTRY_SHOWN_WHOLE(f, at)                                                                      \
    do {                                                                                             \
        QString why;                                                                                 \
        const bool shown = QTest::qWaitFor([&] { return shownWhole(f, &why); }, 10000);              \
        QVERIFY2(shown, qPrintable(QString(at) + ": " + why));                                       \
    } while (false)

void searchFor(test::ReaderFixture& f, const char* text) {
    FindDialog* find = f.app().findDialog();
    f.main()->actions()->find->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(find));
    find->setSearchText(u8(text));
    QTest::keyClick(find->edit()->lineEdit(), Qt::Key_Return);
    // Shown and activated: no request of its own is still on its way to the
    // window manager.
    QTRY_VERIFY(f.app().foundList()->isActiveWindow() && viewable(f.app().foundList()));
}

// The title bar's minimise: the request the window manager acts on.
void minimiseByTitleBar(QWidget* w) { run("xdotool", {"windowminimize", QString::number(w->winId())}); }

// A task bar's click on the program's entry.
void activateFromTaskBar(QWidget* w) { run("wmctrl", {"-i", "-a", QString::number(w->winId())}); }

// A click on the program's icon in the notification area.
void clickTrayIcon(test::ReaderFixture& f) {
    const QRect icon = f.main()->tray()->icon()->geometry();
    QVERIFY2(icon.isValid(), "the icon has no place in the notification area");
    run("xdotool", {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()), "click",
                    "1"});
}

// Put away as the run allows, and so seen by the window manager: hidden into
// the notification area (withdrawn), or minimised to the task bar (iconic).
bool putAway(QWidget* main) {
    if (trayExpected()) return main->isHidden() && !viewable(main) && !xprop(main, "WM_STATE").contains("window state");
    const QString state = managedState(main);
    return main->isVisible() && main->isMinimized() && state.contains("Iconic") && state.contains("_NET_WM_STATE_HIDDEN");
}

// The windows from bottom to top, as the window manager stacks them.
QList<WId> stacking() {
    QList<WId> order;
    const QString list = rootProperty("_NET_CLIENT_LIST_STACKING");
    for (const QString& item : list.mid(list.indexOf('#') + 1).split(',', Qt::SkipEmptyParts))
        order << item.trimmed().toULongLong(nullptr, 16);
    return order;
}

// Runs `check` on the modal dialog `open` shows, then closes that dialog.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check) {
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        const bool up = QTest::qWaitFor(
            [&] { return (dialog = QApplication::activeModalWidget()) && dialog->isVisible(); }, 10000);
        if (up && QTest::qWaitForWindowExposed(dialog)) {
            QTest::qWait(200);  // the window manager stacks it
            check(dialog);
            checked = true;
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        }
    });
    open();
    QVERIFY2(checked, "no modal dialog came up");
}

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void minimiseAndRestoreCycles();
    void unmaximiseStaysInsideTheScreen();
    void restoredInTheStateItHad();
    void toolWindowsBelongToTheMainWindow();
    void modalDialogsAboveToolWindows();
};

void WindowManagerTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(windowManagerRuns(), "no window manager runs");
    if (trayExpected())
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    else
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
}

void WindowManagerTest::minimiseAndRestoreCycles() {
    test::ReaderFixture f;
    MainWindow* main = f.main();
    QTRY_SHOWN_WHOLE(f, "");
    QVERIFY(xprop(main, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_VERT"));
    searchFor(f, "свет");
    FoundList* list = f.app().foundList();
    // Bottom-left, just above the status bar.
    const auto listPlace = [&] {
        return QPoint(main->screen()->availableGeometry().left(), main->statusBar()->mapToGlobal(QPoint(0, 0)).y() - 1);
    };
    QTRY_COMPARE(list->frameGeometry().bottomLeft(), listPlace());
    for (int cycle = 0; cycle < 20; ++cycle) {
        const QByteArray at = "cycle " + QByteArray::number(cycle);
        // By the title bar and by the command, in turn.
        if (cycle % 2 == 0)
            minimiseByTitleBar(main);
        else
            main->actions()->minimise->trigger();
        QTRY_VERIFY2(putAway(main), at + " " + managedState(main).toUtf8());
        QTRY_VERIFY2(list->isHidden(), at);
        // Back by the icon or the command; without the icon by the task bar or the command.
        if (cycle % 4 < 2)
            trayExpected() ? clickTrayIcon(f) : activateFromTaskBar(main);
        else
            main->actions()->minimise->trigger();
        QTRY_SHOWN_WHOLE(f, at);
        // One of its windows active as the window manager says, and a user's
        // pace: no request of the return is still on its way.
        QTRY_VERIFY2(activeAsTheWindowManagerSays(), at);
        QTest::qWait(300);
        QTRY_VERIFY2(xprop(main, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_HORZ"), at);
        QTRY_VERIFY2(list->isVisible() && viewable(list), at);
        QTRY_COMPARE(list->frameGeometry().bottomLeft(), listPlace());
    }
}

void WindowManagerTest::unmaximiseStaysInsideTheScreen() {
    test::ReaderFixture f;
    MainWindow* main = f.main();
    QTRY_SHOWN_WHOLE(f, "");
    const QRect area = main->screen()->availableGeometry();
    run("wmctrl", {"-i", "-r", QString::number(main->winId()), "-b", "remove,maximized_vert,maximized_horz"});
    QTRY_VERIFY(!main->isMaximized());
    QTRY_VERIFY(main->frameGeometry().width() < area.width());
    QTRY_SHOWN_WHOLE(f, "");
    // The whole frame, title bar included, inside the area, and a size to read in.
    QTRY_VERIFY2(area.contains(main->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(main->frameGeometry().x())
                                                                      .arg(main->frameGeometry().y())
                                                                      .arg(main->frameGeometry().width())
                                                                      .arg(main->frameGeometry().height())));
    QVERIFY(main->width() >= 652 && main->height() >= 492);
    // The found list opens above the status bar of the normal window too.
    searchFor(f, "свет");
    FoundList* list = f.app().foundList();
    QTRY_VERIFY(area.contains(list->frameGeometry()));
    QTRY_COMPARE(list->frameGeometry().bottom(), main->statusBar()->mapToGlobal(QPoint(0, 0)).y() - 1);
}

void WindowManagerTest::restoredInTheStateItHad() {
    test::ReaderFixture f;
    MainWindow* main = f.main();
    QTRY_SHOWN_WHOLE(f, "");
    run("wmctrl", {"-i", "-r", QString::number(main->winId()), "-b", "remove,maximized_vert,maximized_horz"});
    QTRY_VERIFY(!main->isMaximized() && main->frameGeometry().width() < main->screen()->availableGeometry().width());
    QTest::qWait(200);
    const QRect normal = main->frameGeometry();
    minimiseByTitleBar(main);
    QTRY_VERIFY(putAway(main));
    main->actions()->minimise->trigger();
    QTRY_SHOWN_WHOLE(f, "");
    QVERIFY(!xprop(main, "_NET_WM_STATE").contains("MAXIMIZED"));
    QTRY_COMPARE(main->frameGeometry(), normal);
    // Maximised by the window manager, it comes back maximised.
    run("wmctrl", {"-i", "-r", QString::number(main->winId()), "-b", "add,maximized_vert,maximized_horz"});
    QTRY_VERIFY(main->isMaximized());
    main->actions()->minimise->trigger();
    QTRY_VERIFY(putAway(main));
    // Put away, the commands other than Ctrl+O wait for the window to come back.
    main->tray()->hotkey(Qt::ControlModifier | Qt::Key_F);
    QTest::qWait(100);
    QVERIFY(!f.app().findDialog()->isVisible());
    main->actions()->minimise->trigger();
    QTRY_SHOWN_WHOLE(f, "");
    QTRY_VERIFY(xprop(main, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_VERT"));
}

void WindowManagerTest::toolWindowsBelongToTheMainWindow() {
    test::ReaderFixture f;
    searchFor(f, "свет");
    f.main()->actions()->goTo->trigger();
    f.app().commentaryWindow()->show();
    f.app().notFoundPrompt()->show();
    const QList<QWidget*> tools{f.app().findDialog(), f.app().foundList(), f.app().gotoDialog(),
                                f.app().commentaryWindow(), f.app().notFoundPrompt()};
    const QString mainId = QString::number(f.main()->winId(), 16);
    for (QWidget* w : tools) {
        const QByteArray name = w->objectName().toUtf8();
        QVERIFY2(QTest::qWaitForWindowExposed(w), name);
        QTRY_VERIFY2(viewable(w), name);
        QVERIFY2(xprop(w, "WM_TRANSIENT_FOR").contains(mainId), name);
        const QString states = xprop(w, "_NET_WM_STATE");
        QVERIFY2(!states.contains("_NET_WM_STATE_ABOVE"), name + " " + states.toUtf8());
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_TASKBAR"), name + " " + states.toUtf8());
        QVERIFY2(xprop(w, "_NET_WM_ICON").contains("Icon ("), name);
    }
    QVERIFY(xprop(f.main(), "_NET_WM_ICON").contains("Icon ("));
    // Hidden and shown again (the window manager forgets the states of a
    // withdrawn window), still out of the task bar.
    f.main()->actions()->minimise->trigger();
    QTRY_VERIFY(f.app().foundList()->isHidden() && putAway(f.main()));
    f.main()->actions()->minimise->trigger();
    QTRY_VERIFY(viewable(f.app().foundList()));
    QTRY_VERIFY(xprop(f.app().foundList(), "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
}

void WindowManagerTest::modalDialogsAboveToolWindows() {
    test::ReaderFixture f;
    searchFor(f, "свет");
    FoundList* list = f.app().foundList();
    QTRY_VERIFY(viewable(list));
    const auto aboveList = [&](QWidget* dialog) {
        const QList<WId> order = stacking();
        QVERIFY2(order.indexOf(dialog->winId()) > order.indexOf(list->winId()),
                 qPrintable(dialog->objectName() + " below the found list"));
        QVERIFY(xprop(dialog, "_NET_WM_ICON").contains("Icon ("));
    };
    // The colour dialog, from the main window's command, and a message box.
    whileModal([&] { f.main()->actions()->backgroundColour->trigger(); }, aboveList);
    whileModal([&] { QMessageBox::information(f.main(), "", u8("Проверка")); }, aboveList);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_manager_test.moc"
