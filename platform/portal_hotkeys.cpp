/*
 * Implements the GlobalHotkeys backend on the desktop portal's D-Bus interface. Registrations
 * collect in registrations_, and scheduleBinding folds every change made in one event-loop turn
 * into a single bindNow. When the registrations' ids or triggers differ from bound_, bindNow
 * closes the current session and either probes the portal's version property once (lookForPortal)
 * or creates a new session. Each portal request answers through a Response signal on a request
 * path that listenForResponse subscribes to before the call is sent. onSessionCreated then binds
 * every registration, and onActivated maps the portal's shortcut ids back to registered ids. The
 * single Response subscription lives in pendingRequest_, so the previous one is stopped before a
 * new one is made.
 */
#include "platform/portal_hotkeys.h"

#include "platform/key_symbols.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>
#include <QTimer>

namespace kelvora {

namespace {

constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";

// One element of BindShortcuts' a(sa{sv}): the shortcut's id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// BindShortcuts expects a(sa{sv}), so the id and the property map must both sit inside one D-Bus
// structure.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// qDBusRegisterMetaType needs the demarshalling operator as well as the marshalling one, even
// though replies are never read into this type.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace kelvora

// Needed so that QVariant::fromValue can wrap the shortcut list in onSessionCreated; the macro
// must stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(kelvora::PortalShortcut)

namespace kelvora {

namespace {

// shortcutId(7) gives "command7". onActivated compares the id the portal reports with this same
// text, so binding and lookup must format it identically.
QString shortcutId(int id)
{
    return QStringLiteral("command%1").arg(id);
}

} // namespace

// The metatypes are registered before any call marshals a shortcut list. Activated is subscribed
// for the whole portal object; onActivated filters out other sessions.
PortalHotkeys::PortalHotkeys(const QDBusConnection& bus) : bus_(bus)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                 QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
}

// stopListening drops any Response subscription and closeSession sends Close without waiting, so
// the desktop gets the keys back when this object goes away.
PortalHotkeys::~PortalHotkeys()
{
    stopListening();
    closeSession();
    bus_.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                    QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
}

// Modifiers beyond the four are refused, for example the keypad modifier. Ctrl+Alt+X has the key
// symbol name "x" and gives "CTRL+ALT+x"; the modifier order is fixed whatever order the
// combination was built in.
QString PortalHotkeys::triggerFor(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & ~(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
        return {};
    const QString key = QString::fromStdString(keySymbolOf(combination.key()).name);
    if (key.isEmpty())
        return {};
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << key;
    return parts.join(QLatin1Char('+'));
}

bool PortalHotkeys::registerHotkey(int id, QKeyCombination combination, const QString& description)
{
    // Removing the id first keeps a re-registration of the same combination under the same id from
    // failing the duplicate check below. A registration that fails still drops the earlier one.
    unregisterHotkey(id);
    const QString trigger = triggerFor(combination);
    if (unavailable_ || trigger.isEmpty() || !bus_.isConnected())
        return false;
    for (const Registration& other : std::as_const(registrations_))
        if (other.combination == combination)
            return false;
    // Without a description, the trigger text is what the desktop shows.
    registrations_.insert(id, {combination, trigger, description.isEmpty() ? trigger : description});
    scheduleBinding();
    return true;
}

void PortalHotkeys::unregisterHotkey(int id)
{
    // Only an actual removal triggers a rebind.
    if (registrations_.remove(id))
        scheduleBinding();
}

void PortalHotkeys::unregisterAll()
{
    registrations_.clear();
    // A session on its way is closed as soon as it comes (see onSessionCreated).
    if (creatingSession_)
        return;
    // At once: the desktop gets the keys back even if no event loop runs after this.
    stopListening();
    closeSession();
}

// Several registrations made before the event loop runs lead to one bindNow, so they are bound
// together in one session.
void PortalHotkeys::scheduleBinding()
{
    if (bindingScheduled_)
        return;
    bindingScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        bindingScheduled_ = false;
        bindNow();
    });
}

// Brings the session in line with the registrations.
void PortalHotkeys::bindNow()
{
    // The session on its way binds what is registered when it comes.
    if (unavailable_ || creatingSession_)
        return;
    // Only ids and triggers are compared, so a change of description alone does not rebind.
    const auto same = [](const QMap<int, Registration>& a, const QMap<int, Registration>& b) {
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (b.value(it.key()).trigger != it->trigger)
                return false;
        return true;
    };
    // A live session already asked for exactly these triggers is kept.
    if (!session_.isEmpty() && same(registrations_, bound_))
        return;
    // A session binds once: start again with what is registered now.
    stopListening();
    closeSession();
    // After everything is unregistered, the session is closed and no new one is made.
    if (registrations_.isEmpty())
        return;
    // The portal is probed only once; once it is found, later rebinds go straight to creating a
    // session.
    if (portalFound_)
        createSession();
    else
        lookForPortal();
}

void PortalHotkeys::lookForPortal()
{
    // Guards against a second probe while the first is still in flight.
    if (lookingForPortal_)
        return;
    lookingForPortal_ = true;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(kInterface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        lookingForPortal_ = false;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No portal, a portal without the interface, or no backend offering it.
        if (reply.isError() || reply.value().variant().toUInt() == 0) {
            setUnavailable();
            return;
        }
        portalFound_ = true;
        // The registrations may have been emptied while the probe was under way.
        if (!registrations_.isEmpty())
            createSession();
    });
}

// Being unavailable is permanent: registerHotkey and bindNow check it first, so nothing more is
// sent to the portal.
void PortalHotkeys::setUnavailable()
{
    unavailable_ = true;
    registrations_.clear();
}

QString PortalHotkeys::listenForResponse(const QString& token, const char* slot)
{
    // The request's object path is known before the call (the portal builds it from the caller's unique name
    // and the token), so the Response cannot slip by between the call and the subscription.
    QString sender = bus_.baseService().mid(1);
    // A unique name such as ":1.42" loses its colon and its dots become underscores, giving
    // "1_42", so the path ends in ".../request/1_42/kelvora3".
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    pendingRequest_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // The slot is kept so that stopListening disconnects exactly what was connected.
    pendingSlot_ = slot;
    bus_.connect(QString::fromLatin1(kService), pendingRequest_, QString::fromLatin1(kRequestInterface),
                 QStringLiteral("Response"), this, slot);
    return pendingRequest_;
}

void PortalHotkeys::stopListening()
{
    if (pendingRequest_.isEmpty())
        return;
    bus_.disconnect(QString::fromLatin1(kService), pendingRequest_, QString::fromLatin1(kRequestInterface),
                    QStringLiteral("Response"), this, pendingSlot_);
    pendingRequest_.clear();
    pendingSlot_ = nullptr;
}

void PortalHotkeys::createSession()
{
    // The counter makes each request path distinct; the same token also names the session.
    const QString token = QStringLiteral("kelvora%1").arg(++tokens_);
    // While this flag is set, bindNow and unregisterAll leave the session alone until
    // onSessionCreated runs.
    creatingSession_ = true;
    listenForResponse(token, SLOT(onSessionCreated(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface),
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // A failed call means no Response will come, so the subscription is dropped and the
        // backend is given up. A cancellation by the user arrives as a Response instead and leaves
        // the backend available.
        if (QDBusPendingReply<QDBusObjectPath>(*call).isError()) {
            stopListening();
            creatingSession_ = false;
            setUnavailable();
        }
    });
}

void PortalHotkeys::onSessionCreated(uint response, const QVariantMap& results)
{
    stopListening();
    creatingSession_ = false;
    // 0: success; 1: the user cancelled; 2: refused otherwise. Without a session nothing more can be done.
    const QString session = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0 || session.isEmpty())
        return;
    session_ = session;
    // bound_ records what this session is about to be asked for, so the next bindNow can compare
    // against it.
    bound_ = registrations_;
    // Everything was unregistered while the session was being created, so the new session is
    // closed at once.
    if (registrations_.isEmpty()) {
        closeSession();
        return;
    }
    QList<PortalShortcut> shortcuts;
    for (auto it = registrations_.cbegin(); it != registrations_.cend(); ++it)
        shortcuts << PortalShortcut{shortcutId(it.key()),
                                    {{QStringLiteral("description"), it->description},
                                     {QStringLiteral("preferred_trigger"), it->trigger}}};
    const QString token = QStringLiteral("kelvora%1").arg(++tokens_);
    listenForResponse(token, SLOT(onBound(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface),
                                                       QStringLiteral("BindShortcuts"));
    // The arguments are the session path, the shortcuts, an empty parent-window string, and the
    // options with the request token.
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // On error the session and bound_ are kept, so bindNow does not retry the same set.
        if (QDBusPendingReply<QDBusObjectPath>(*call).isError())
            stopListening();
    });
    // Registrations changed while the call is under way are seen to next.
    scheduleBinding();
}

// The response code is ignored; either way, the request is over.
void PortalHotkeys::onBound(uint, const QVariantMap&)
{
    // The desktop has bound what it chose; the shortcuts it left out simply never arrive.
    stopListening();
}

void PortalHotkeys::closeSession()
{
    if (session_.isEmpty())
        return;
    // Close is sent without waiting for a reply. Clearing bound_ makes the next bindNow start from
    // nothing.
    bus_.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(kService), session_,
                                                  QString::fromLatin1(kSessionInterface), QStringLiteral("Close")));
    session_.clear();
    bound_.clear();
}

void PortalHotkeys::onActivated(const QDBusMessage& signal)
{
    // (session handle, shortcut id, timestamp, options)
    const QList<QVariant> arguments = signal.arguments();
    // Signals from other sessions, or signals arriving before a session exists, are ignored.
    if (session_.isEmpty() || arguments.size() < 2 ||
        arguments.at(0).value<QDBusObjectPath>().path() != session_)
        return;
    const QString shortcut = arguments.at(1).toString();
    // The id is looked up in bound_, but it must still be registered, so an id removed before the
    // rebind is not emitted.
    for (auto it = bound_.cbegin(); it != bound_.cend(); ++it)
        if (shortcutId(it.key()) == shortcut && registrations_.contains(it.key())) {
            emit activated(it.key(), it->combination);
            return;
        }
}

} // namespace kelvora
