// The desktop portal's global shortcuts, against a stand-in portal on a private session bus: what the backend
// asks the portal for, and what reaches the program when the desktop reports a shortcut.

#include <QSignalSpy>
#include <QTest>

#include "fake_portal.h"
#include "platform/portal_hotkeys.h"

using kelvora::PortalHotkeys;
using kelvora::test::FakeGlobalShortcuts;
using kelvora::test::PrivateBus;

namespace {

// Another portal interface only: the portal runs, but no backend offers global shortcuts.
class PortalWithoutShortcuts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)

public:
    uint version() const { return 2; }
};

const QKeyCombination kCtrlO(Qt::ControlModifier, Qt::Key_O), kCtrlAltX(Qt::ControlModifier | Qt::AltModifier,
                                                                                    Qt::Key_X),
    kCtrlF(Qt::ControlModifier, Qt::Key_F);

QList<int> ids(const QSignalSpy& spy)
{
    QList<int> result;
    for (const QList<QVariant>& args : spy)
        result << args.at(0).toInt();
    return result;
}

} // namespace

class PortalHotkeysTest : public QObject {
    Q_OBJECT

private slots:
    void triggersInTheShortcutsNotation()
    {
        const std::pair<QKeyCombination, const char*> cases[] = {
            {kCtrlO, "CTRL+o"},
            {kCtrlAltX, "CTRL+ALT+x"},
            {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C), "CTRL+ALT+c"},
            {QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_F5), "SHIFT+LOGO+F5"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown), "CTRL+Page_Down"},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_7), "CTRL+7"},
            {QKeyCombination(Qt::KeypadModifier, Qt::Key_5), ""},         // no such modifier in the notation
            {QKeyCombination(Qt::ControlModifier, Qt::Key_unknown), ""},  // no key symbol
        };
        for (const auto& [combination, trigger] : cases)
            QCOMPARE(PortalHotkeys::triggerFor(combination), QString::fromLatin1(trigger));
    }

    void bindsTogetherAndDeliversEachActivationOnce()
    {
        PrivateBus bus;
        QVERIFY(bus.ok());
        FakeGlobalShortcuts portal;
        QVERIFY(portal.serve(bus.connect(QStringLiteral("portal"))));
        PortalHotkeys hotkeys(bus.connect(QStringLiteral("program")));
        QSignalSpy spy(&hotkeys, &PortalHotkeys::activated);

        QVERIFY(hotkeys.registerHotkey(0, kCtrlO, QStringLiteral("Свернуть или развернуть")));
        QVERIFY(hotkeys.registerHotkey(1, kCtrlAltX));
        QVERIFY(hotkeys.registerHotkey(2, kCtrlF, QStringLiteral("Найти текст")));
        QVERIFY(!hotkeys.registerHotkey(3, kCtrlF)); // held under id 2
        QTRY_COMPARE(portal.bindings.size(), size_t(1));
        QCOMPARE(portal.sessions.size(), 1);
        const auto& binding = portal.bindings.front();
        QCOMPARE(binding.session, portal.sessions.front());
        QStringList asked;
        for (const auto& s : binding.shortcuts)
            asked << s.id + QLatin1Char(' ') + s.properties.value(QStringLiteral("preferred_trigger")).toString() +
                         QLatin1Char(' ') + s.properties.value(QStringLiteral("description")).toString();
        QCOMPARE(asked, QStringList({QStringLiteral("command0 CTRL+o Свернуть или развернуть"),
                                     QStringLiteral("command1 CTRL+ALT+x CTRL+ALT+x"),
                                     QStringLiteral("command2 CTRL+f Найти текст")}));

        // Another session's shortcut, an unknown one and a release count for nothing; signals come in order, so
        // the last activation arriving means the others were seen.
        const QString session = portal.sessions.front();
        portal.activate(QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"), QStringLiteral("command2"));
        portal.activate(session, QStringLiteral("command9"));
        portal.activate(session, QStringLiteral("command2"), "Deactivated");
        portal.activate(session, QStringLiteral("command2"));
        QTRY_COMPARE(ids(spy), QList<int>({2}));
        QCOMPARE(spy.at(0).at(1).value<QKeyCombination>(), kCtrlF);

        // A session binds once: giving up one key closes it and binds the rest in a new one.
        spy.clear();
        hotkeys.unregisterHotkey(1);
        QTRY_COMPARE(portal.bindings.size(), size_t(2));
        QVERIFY(portal.closed(session));
        QCOMPARE(portal.bindings.back().shortcuts.size(), 2);
        const QString second = portal.sessions.back();
        QCOMPARE(portal.bindings.back().session, second);
        portal.activate(session, QStringLiteral("command0"));
        portal.activate(second, QStringLiteral("command1"));
        portal.activate(second, QStringLiteral("command0"));
        QTRY_COMPARE(ids(spy), QList<int>({0}));

        // Giving up every key closes the session at once; nothing arrives from it any more.
        spy.clear();
        hotkeys.unregisterAll();
        QTRY_VERIFY(portal.closed(second));
        portal.activate(second, QStringLiteral("command0"));
        QVERIFY(hotkeys.registerHotkey(2, kCtrlF));
        QTRY_COMPARE(portal.bindings.size(), size_t(3));
        portal.activate(portal.sessions.back(), QStringLiteral("command2"));
        QTRY_COMPARE(ids(spy), QList<int>({2}));
    }

    void withoutThePortalNothingIsAsked_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::newRow("no portal on the bus") << false;
        QTest::newRow("a portal without global shortcuts") << true;
    }

    void withoutThePortalNothingIsAsked()
    {
        QFETCH(bool, portalRuns);
        PrivateBus bus;
        QVERIFY(bus.ok());
        PortalWithoutShortcuts portal;
        if (portalRuns) {
            QDBusConnection connection = bus.connect(QStringLiteral("portal"));
            QVERIFY(connection.registerObject(QString::fromLatin1(FakeGlobalShortcuts::kPath), &portal,
                                              QDBusConnection::ExportAllProperties));
            QVERIFY(connection.registerService(QString::fromLatin1(FakeGlobalShortcuts::kService)));
        }
        PortalHotkeys hotkeys(bus.connect(QStringLiteral("program")));
        QVERIFY(hotkeys.isAvailable()); // not known before the portal is asked
        hotkeys.registerHotkey(0, kCtrlO);
        QTRY_VERIFY(!hotkeys.isAvailable());
        QVERIFY(!hotkeys.registerHotkey(0, kCtrlO));
        hotkeys.unregisterAll();
    }
};

QTEST_GUILESS_MAIN(PortalHotkeysTest)
#include "portal_hotkeys_test.moc"
