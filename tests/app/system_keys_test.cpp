// The five command keys and the reader's choice of keeping them system-wide: keys pressed in the program's own
// windows and in another program's window, the choice in its file across a restart, keys another program holds,
// and the desktop portal standing in for grabs on Wayland. Under a platform without X (offscreen) only the keys
// inside the program are checked, typed with Qt Test.
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>

#include "../core/test_text.h"
#include "app_fixture.h"
#include "message_boxes.h"
#include "platform/portal_hotkeys.h"
#include "tests/platform/fake_portal.h"
#include "tests/platform/other_x_client.h"

using namespace kelvora;
using kelvora::test::u8;

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A key as the keyboard gives it: on X through the server, so that grabs see it; elsewhere to the focused widget.
void press(const char* xdotoolKeys, QKeyCombination keys) {
    if (onX11()) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(xdotoolKeys)});
        return;
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

// Makes `window` the active one, as a click on it would. On a bare X server the program's own request is refused
// once another client took the focus after the last event the program saw; the offscreen platform activates no
// window by itself.
void activate(QWidget* window) {
    window->activateWindow();
    if (onX11())
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::number(window->winId())});
    else
        QApplication::setActiveWindow(window);
    QTRY_VERIFY(window->isActiveWindow());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SystemKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (onX11())  // no key of a failed test left held down
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Control_L"),
                                                          QStringLiteral("Alt_L")});
    }
    void eachCommandActsOncePerPress_data();
    void eachCommandActsOncePerPress();
    void choiceOffLeavesTheKeysToOtherProgramsAndIsKept();
    void keysHeldByAnotherProgramAreToldOnce();
    void unreadableChoicesFileIsLeftAlone();
    void portalActivationActsOnce();
};

void SystemKeysTest::eachCommandActsOncePerPress_data() {
    QTest::addColumn<bool>("systemWide");
    QTest::newRow("system-wide") << true;
    QTest::newRow("inside the program only") << false;
}

void SystemKeysTest::eachCommandActsOncePerPress() {
    QFETCH(bool, systemWide);
    test::ReaderFixture f;
    const ReaderActions& a = *f.main()->actions();
    if (a.systemWideKeys->isChecked() != systemWide) a.systemWideKeys->trigger();
    QSignalSpy find(a.find, &QAction::triggered), goTo(a.goTo, &QAction::triggered),
        copyVerse(a.copyVerse, &QAction::triggered), minimise(a.minimise, &QAction::triggered),
        quit(a.quit, &QAction::triggered);
    const TextPosition john316 = test::verseLine(54, 3, 16) + 20;  // inside the verse's words
    f.main()->showRange(john316, john316);
    activate(f.main());
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));

    // Ctrl+F opens the find dialog; pressed again in its field, the dialog stays open with the keys.
    FindDialog* findDialog = f.app().findDialog();
    press("ctrl+f", Qt::ControlModifier | Qt::Key_F);
    QTRY_VERIFY(findDialog->isActiveWindow());
    press("ctrl+f", Qt::ControlModifier | Qt::Key_F);
    QTRY_COMPARE(find.count(), 2);
    QVERIFY(findDialog->isVisible() && findDialog->isActiveWindow());
    // Ctrl+G from the find dialog opens the go-to dialog; Ctrl+Alt+C there copies the verse.
    press("ctrl+g", Qt::ControlModifier | Qt::Key_G);
    QTRY_VERIFY(f.app().gotoDialog()->isActiveWindow());
    press("ctrl+alt+c", Qt::ControlModifier | Qt::AltModifier | Qt::Key_C);
    QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(u8("[Ин.3:16]")));
    // Ctrl+O puts the program away (hidden into the notification area, or
    // minimised where there is none); a second delivery would bring it straight back.
    const auto away = [&f] { return f.main()->isHidden() || f.main()->isMinimized(); };
    press("ctrl+o", Qt::ControlModifier | Qt::Key_O);
    QTRY_VERIFY(away());
    QTest::qWait(300);
    QVERIFY(away());
    f.main()->tray()->minimiseCommand();
    activate(f.main());
    press("ctrl+alt+x", Qt::ControlModifier | Qt::AltModifier | Qt::Key_X);
    QTRY_VERIFY(f.main()->isHidden());
    QTest::qWait(300);
    QCOMPARE((QList<qsizetype>{find.count(), goTo.count(), copyVerse.count(), minimise.count(), quit.count()}),
             (QList<qsizetype>{2, 1, 1, 1, 1}));
}

void SystemKeysTest::choiceOffLeavesTheKeysToOtherProgramsAndIsKept() {
    if (!onX11()) QSKIP("needs the xcb platform");
    test::OtherClient other;
    QVERIFY(other.ok());
    QByteArray kept;
    {
        test::ReaderFixture f;
        QAction* choice = f.main()->actions()->systemWideKeys;
        FindDialog* find = f.app().findDialog();
        QVERIFY(choice->isChecked());
        QVERIFY(other.showFocusedWindow());
        press("ctrl+f", {});
        QTRY_VERIFY(find->isVisible());  // from another program's window
        find->hide();

        choice->trigger();  // as from either menu
        QVERIFY(!choice->isChecked());
        QCOMPARE(readFile(f.dirPath() + "/Kelvora.ini"), QByteArray("[Keys]\nSystemWide=false\n"));
        QVERIFY(other.takeFocus());
        press("ctrl+f", {});
        QVERIFY(other.waitForControlPress(other.keycode('f')));  // the other program has its key
        QVERIFY(find->isHidden());
        // In the program's own window the key still acts.
        activate(f.main());
        press("ctrl+f", {});
        QTRY_VERIFY(find->isVisible());
        f.close();
        kept = readFile(f.dirPath() + "/Kelvora.ini");
    }

    // The next run starts with the keys inside the program; checked again, they are taken again.
    test::ReaderFixture f({{"Kelvora.ini", kept}});
    QAction* choice = f.main()->actions()->systemWideKeys;
    FindDialog* find = f.app().findDialog();
    QVERIFY(!choice->isChecked());
    QVERIFY(other.takeFocus());
    press("ctrl+f", {});
    QVERIFY(other.waitForControlPress(other.keycode('f')));
    QVERIFY(find->isHidden());
    choice->trigger();
    QCOMPARE(readFile(f.dirPath() + "/Kelvora.ini"), QByteArray("[Keys]\nSystemWide=true\n"));
    QVERIFY(other.takeFocus());
    press("ctrl+f", {});
    QTRY_VERIFY(find->isVisible());
}

void SystemKeysTest::keysHeldByAnotherProgramAreToldOnce() {
    if (!onX11()) QSKIP("needs the xcb platform");
    test::OtherClient other;
    QVERIFY(other.ok());
    QVERIFY(other.grab(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, other.keycode('x')));
    QVERIFY(other.grab(XCB_MOD_MASK_CONTROL, other.keycode('g')));

    test::ReaderFixture f;
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = f.main()->findChild<QMessageBox*>("HeldKeysMessage")) && box->isVisible());
    QCOMPARE(box->text(), u8("Сочетания клавиш Ctrl+Alt+X, Ctrl+G уже заняты другой программой и в Кельворе "
                             "действовать не будут. Эти команды можно выбрать в меню."));
    QCOMPARE(box->windowModality(), Qt::NonModal);  // the reader reads on
    box->close();
    // The holder has the key even in the reader's own window; the reader's other keys are its own.
    activate(f.main());
    press("ctrl+alt+x", {});
    QVERIFY(other.waitForControlPress(other.keycode('x')));
    press("ctrl+f", {});
    QTRY_VERIFY(f.app().findDialog()->isVisible());
    QVERIFY(f.main()->isVisible());

    // Taking the keys again does not repeat the message.
    test::MessageBoxes boxes;
    QAction* choice = f.main()->actions()->systemWideKeys;
    choice->trigger();
    choice->trigger();
    QVERIFY(choice->isChecked());
    QTest::qWait(300);
    QCOMPARE(boxes.take(), QStringList());
}

void SystemKeysTest::unreadableChoicesFileIsLeftAlone() {
    test::MessageBoxes boxes;
    test::ReaderFixture f({}, [](const QString& dir) { QDir(dir).mkdir("Kelvora.ini"); });
    QStringList told;
    QTRY_VERIFY(!(told += boxes.take()).isEmpty());
    QCOMPARE(told, QStringList{u8("Не удается прочитать файл Kelvora.ini. Программа не будет его перезаписывать.")});
    QAction* choice = f.main()->actions()->systemWideKeys;
    QVERIFY(choice->isChecked());  // the default
    choice->trigger();
    QVERIFY(!choice->isChecked());  // the choice holds for the run ...
    QTest::qWait(100);
    QCOMPARE(boxes.take(), QStringList());  // ... without a complaint at each change
    QVERIFY(QFileInfo(f.dirPath() + "/Kelvora.ini").isDir());
}

void SystemKeysTest::portalActivationActsOnce() {
    test::PrivateBus bus;
    QVERIFY(bus.ok());
    test::FakeGlobalShortcuts portal;
    QVERIFY(portal.serve(bus.connect("portal")));
    const QDBusConnection program = bus.connect("program");
    GlobalHotkeys::setFactory([program] { return std::make_unique<PortalHotkeys>(program); });
    const auto restore = qScopeGuard([] { GlobalHotkeys::setFactory({}); });

    test::ReaderFixture f;
    QTRY_COMPARE(portal.bindings.size(), size_t(1));
    QStringList triggers;
    for (const auto& s : portal.bindings.front().shortcuts)
        triggers << s.properties.value("preferred_trigger").toString();
    QCOMPARE(triggers, (QStringList{"CTRL+o", "CTRL+ALT+x", "CTRL+f", "CTRL+g", "CTRL+ALT+c"}));

    const ReaderActions& a = *f.main()->actions();
    QSignalSpy find(a.find, &QAction::triggered);
    const QString session = portal.sessions.front();
    portal.activate(session, portal.bindings.front().shortcuts.at(2).id);
    QTRY_VERIFY(f.app().findDialog()->isVisible());
    QTest::qWait(200);
    QCOMPARE(find.count(), 1);

    // Unchecked, the session is closed: the desktop gets the keys back.
    a.systemWideKeys->trigger();
    QTRY_VERIFY(portal.closed(session));
}

QTEST_MAIN(SystemKeysTest)
#include "system_keys_test.moc"
