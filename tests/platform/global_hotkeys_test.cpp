// System-wide hotkeys on a real X server: key presses are sent with xdotool, as from the keyboard, while a window
// of another X client (or one of ours) has the focus. Under a platform other than xcb only the no-op backend is
// checked.

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

#include "other_x_client.h"
#include "platform/global_hotkeys.h"

using kelvora::GlobalHotkeys;
using kelvora::test::OtherClient;

namespace {

// Ids handed to registerHotkey and expected back as the first argument of activated; they only
// need to be distinct, since tests compare them as sequences.
constexpr int kMinimise = 1, kClose = 2, kFind = 3, kGoto = 4, kCopyVerse = 5;

// One program hotkey: the id it is registered under, the combination as registered, and the same
// keys spelled for xdotool, which must name the very keys of the combination because the test
// sends the string and expects the combination back.
struct Hotkey {
    int id;
    QKeyCombination combination;
    const char* xdotool;
};

// Two entries carry Ctrl+Alt, the rest Ctrl alone; the order matters, since
// releasedCombinationsNoLongerArrive takes entry 3 as the Ctrl+G one.
const Hotkey kProgramHotkeys[] = {
    {kMinimise, QKeyCombination(Qt::ControlModifier, Qt::Key_O), "ctrl+o"},
    {kClose, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_X), "ctrl+alt+x"},
    {kFind, QKeyCombination(Qt::ControlModifier, Qt::Key_F), "ctrl+f"},
    {kGoto, QKeyCombination(Qt::ControlModifier, Qt::Key_G), "ctrl+g"},
    {kCopyVerse, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C), "ctrl+alt+c"},
};

// True only when every entry registered. The call stands before `&& all` so that one failure does
// not cut short the remaining registrations.
bool registerProgramHotkeys(GlobalHotkeys& hotkeys)
{
    bool all = true;
    for (const Hotkey& h : kProgramHotkeys)
        all = hotkeys.registerHotkey(h.id, h.combination) && all;
    return all;
}

// xdotool key presses and releases the whole combination. A failing QCOMPARE here returns from
// this helper only, so the calling test goes on after the failure is recorded.
void sendKeys(const QString& keys)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}), 0);
}

// The ids of all activated emissions so far, in the order they came, for comparing whole
// sequences.
QList<int> ids(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& args : spy)
        result << args.at(0).toInt();
    return result;
}

// Records the key presses a widget of ours receives as ordinary keyboard input.
class KeyRecorder : public QWidget {
public:
    // Combinations typed into the widget, without presses of a bare modifier.
    QList<QKeyCombination> presses;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // xdotool presses Control and Alt before the key itself; without this check ctrl+q would
        // record Control first. Shift is not filtered, and no test sends it while this widget has
        // the focus.
        if (event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt)
            presses << event->keyCombination();
    }
};

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

class GlobalHotkeysTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function; off xcb there is no xdotool target, so nothing is done.
    void init()
    {
        if (!onX11())
            return;
        // Leave no key of a failed test held down for the next one.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("keyup"), QStringLiteral("Control_L"), QStringLiteral("Alt_L")});
    }

    void combinationsArriveWhileAnotherProgramHasTheFocus()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        OtherClient other;
        QVERIFY(other.ok());
        QVERIFY(other.showFocusedWindow());

        auto hotkeys = GlobalHotkeys::create();
        QVERIFY(hotkeys->isAvailable());
        QVERIFY(registerProgramHotkeys(*hotkeys));
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);

        // Each combination gets a fresh spy count, so exactly one emission must come from all five
        // sends.
        for (const Hotkey& h : kProgramHotkeys) {
            spy.clear();
            // Near misses first: other modifiers, or none, must not count as the combination. Events come in
            // order, so once the real combination has arrived a near miss would have arrived before it.
            sendKeys(QStringLiteral("o"));
            sendKeys(QStringLiteral("ctrl+shift+o"));
            sendKeys(QStringLiteral("alt+f"));
            sendKeys(QStringLiteral("ctrl+alt+g"));
            sendKeys(QLatin1String(h.xdotool));
            // Waits for the single emission; by then each near miss has already been delivered, so
            // any of them that counted would have made the count exceed one.
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), h.id);
            QCOMPARE(spy.at(0).at(1).value<QKeyCombination>(), h.combination);
        }
        QCOMPARE(other.focus(), other.window()); // the focus stayed with the other program's window
    }

    void ourOwnFocusedWindowDoesNotSeeTheCombinationAsATypedKey()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        auto hotkeys = GlobalHotkeys::create();
        QVERIFY(registerProgramHotkeys(*hotkeys));
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);

        KeyRecorder window;
        window.resize(200, 100);
        window.show();
        // The hotkeys are registered before our window takes the focus, so the grabs are already
        // in place when the keys arrive.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        sendKeys(QStringLiteral("ctrl+o"));
        sendKeys(QStringLiteral("ctrl+alt+c"));
        sendKeys(QStringLiteral("ctrl+q")); // not registered: an ordinary key press of the window
        // Ctrl+Q is sent last; once it has arrived, Ctrl+O and Ctrl+Alt+C would have reached the
        // window before it had they leaked through as typed keys.
        QTRY_COMPARE(window.presses.size(), 1);
        QCOMPARE(window.presses.at(0), QKeyCombination(Qt::ControlModifier, Qt::Key_Q));
        QTRY_COMPARE(ids(spy), QList<int>({kMinimise, kCopyVerse}));
    }

    void combinationsArriveWithNumLockAndCapsLockOn()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        OtherClient other;
        QVERIFY(other.ok());
        // The lock bits as they stand before the test, the reference both for the guard below and
        // for the final check.
        const std::uint16_t initial = other.modifierState();
        // Whatever happens, leave the locks as they were for the other tests.
        const auto restore = qScopeGuard([&] {
            // XOR leaves the bits changed since the start: the Lock bit is Caps Lock, and any
            // other changed bit is taken as Num Lock.
            const std::uint16_t changed = other.modifierState() ^ initial;
            if (changed & ~std::uint16_t(XCB_MOD_MASK_LOCK))
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Num_Lock")});
            if (changed & XCB_MOD_MASK_LOCK)
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        });

        auto hotkeys = GlobalHotkeys::create();
        QVERIFY(registerProgramHotkeys(*hotkeys));
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);

        sendKeys(QStringLiteral("Num_Lock"));
        QTRY_VERIFY(other.modifierState() != initial);
        // The modifier bit Num Lock turned on, found as whatever changed; it is kept to check
        // later that Num Lock alone went off again while Caps Lock stayed on.
        const std::uint16_t numLock = other.modifierState() ^ initial;
        QVERIFY(numLock & ~std::uint16_t(XCB_MOD_MASK_LOCK));
        sendKeys(QStringLiteral("ctrl+o"));
        sendKeys(QStringLiteral("ctrl+alt+x"));
        QTRY_COMPARE(ids(spy), QList<int>({kMinimise, kClose}));

        spy.clear();
        // Now both locks are on, so the combinations must arrive with two extra modifier bits set.
        sendKeys(QStringLiteral("Caps_Lock"));
        QTRY_VERIFY(other.modifierState() & XCB_MOD_MASK_LOCK);
        sendKeys(QStringLiteral("ctrl+f"));
        sendKeys(QStringLiteral("ctrl+alt+c"));
        QTRY_COMPARE(ids(spy), QList<int>({kFind, kCopyVerse}));

        spy.clear();
        // Num Lock goes off while Caps Lock stays on: the one-lock case for the other lock.
        sendKeys(QStringLiteral("Num_Lock"));
        QTRY_COMPARE(other.modifierState() & numLock, 0);
        sendKeys(QStringLiteral("ctrl+g"));
        QTRY_COMPARE(ids(spy), QList<int>({kGoto}));

        // Undoing Caps Lock brings the state back to initial, so the scope guard finds nothing
        // left to toggle.
        sendKeys(QStringLiteral("Caps_Lock"));
        QTRY_COMPARE(other.modifierState(), initial);
    }

    void combinationHeldByAnotherProgramIsRefusedSilently()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        OtherClient other;
        QVERIFY(other.ok());
        QVERIFY(other.showFocusedWindow());
        // Zero means the keyboard map has no keycode for the letter, and a grab on it would be
        // meaningless.
        const xcb_keycode_t o = other.keycode('o');
        QVERIFY(o != 0);
        // The other client takes Ctrl+O before our object exists, so our registration meets an X
        // grab already held.
        QVERIFY(other.grab(XCB_MOD_MASK_CONTROL, o));

        // Any warning matching this pattern from here on fails the test; the refusal must be
        // reported only through the return value.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("(?i)xcb|grab|access|hotkey")));
        auto hotkeys = GlobalHotkeys::create();
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);
        // Registering the set fails because Ctrl+O is held. Registering each other entry again
        // under the same id and combination must then still succeed.
        QVERIFY(!registerProgramHotkeys(*hotkeys));
        // Only the held combination is affected.
        for (const Hotkey& h : kProgramHotkeys)
            if (h.id != kMinimise)
                QVERIFY(hotkeys->registerHotkey(h.id, h.combination));

        sendKeys(QStringLiteral("ctrl+o"));
        QVERIFY(other.waitForControlPress(o)); // the holder gets it ...
        sendKeys(QStringLiteral("ctrl+f"));
        QTRY_COMPARE(ids(spy), QList<int>({kFind})); // ... and we do not
    }

    void releasedCombinationsNoLongerArrive()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        OtherClient other;
        QVERIFY(other.ok());
        QVERIFY(other.showFocusedWindow());

        auto hotkeys = GlobalHotkeys::create();
        QVERIFY(registerProgramHotkeys(*hotkeys));
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);

        // Only Ctrl+G is released; Ctrl+F stays registered and serves as the marker after it.
        hotkeys->unregisterHotkey(kGoto);
        sendKeys(QStringLiteral("ctrl+g"));
        QVERIFY(other.waitForControlPress(other.keycode('g'))); // the focused window gets it as a plain key
        sendKeys(QStringLiteral("ctrl+f"));
        QTRY_COMPARE(ids(spy), QList<int>({kFind}));

        spy.clear();
        hotkeys->unregisterAll();
        // With just Ctrl+G registered, sending every other combination first and Ctrl+G last means
        // an emission for any of them would come before kGoto.
        QVERIFY(hotkeys->registerHotkey(kGoto, kProgramHotkeys[3].combination)); // a marker that must still come
        for (const Hotkey& h : kProgramHotkeys)
            if (h.id != kGoto)
                sendKeys(QLatin1String(h.xdotool));
        sendKeys(QStringLiteral("ctrl+g"));
        QTRY_COMPARE(ids(spy), QList<int>({kGoto}));

        // Destroying the object gives the keys back to the desktop: another program may now take them, in every
        // lock state.
        hotkeys.reset();
        // The other client grabs Ctrl+G with no lock, Caps Lock, Mod2 and both; each grab succeeds
        // only if our object left none of these variants held.
        const xcb_keycode_t g = other.keycode('g');
        for (int locks : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY(other.grab(XCB_MOD_MASK_CONTROL | locks, g));
    }

    void registrationRules()
    {
        if (!onX11())
            QSKIP("needs the xcb platform");
        auto hotkeys = GlobalHotkeys::create();
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);
        const QKeyCombination ctrlO(Qt::ControlModifier, Qt::Key_O);
        const QKeyCombination ctrlG(Qt::ControlModifier, Qt::Key_G);

        QVERIFY(hotkeys->registerHotkey(1, ctrlO));
        QVERIFY(!hotkeys->registerHotkey(2, ctrlO));                                          // held under id 1
        // A key with no keycode cannot be registered.
        QVERIFY(!hotkeys->registerHotkey(3, QKeyCombination(Qt::ControlModifier, Qt::Key_unknown)));
        // The keypad modifier is not accepted as part of a combination.
        QVERIFY(!hotkeys->registerHotkey(3, QKeyCombination(Qt::KeypadModifier, Qt::Key_5)));
        QVERIFY(hotkeys->registerHotkey(1, ctrlG)); // replaces Ctrl+O under id 1
        QVERIFY(hotkeys->registerHotkey(2, ctrlO)); // so Ctrl+O is free again

        sendKeys(QStringLiteral("ctrl+g"));
        sendKeys(QStringLiteral("ctrl+o"));
        // The order 1 then 2 shows id 1 now answers Ctrl+G and id 2 took over Ctrl+O.
        QTRY_COMPARE(ids(spy), QList<int>({1, 2}));
    }

    void noOpBackendOnOtherPlatforms()
    {
        // Only meaningful when the platform has no backend, such as offscreen.
        if (onX11())
            QSKIP("runs under a platform without a hotkey backend (QT_QPA_PLATFORM=offscreen)");
        auto hotkeys = GlobalHotkeys::create();
        QVERIFY(hotkeys);
        QVERIFY(!hotkeys->isAvailable());
        QSignalSpy spy(hotkeys.get(), &GlobalHotkeys::activated);
        QVERIFY(!registerProgramHotkeys(*hotkeys));
        hotkeys->unregisterHotkey(kMinimise);
        hotkeys->unregisterAll();
        // Delivers any queued signal, so a spurious activated from the calls above would be
        // counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(GlobalHotkeysTest)
#include "global_hotkeys_test.moc"
