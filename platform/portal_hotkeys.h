#pragma once

// Desktop-portal backend of GlobalHotkeys for Wayland sessions: the org.freedesktop.portal.GlobalShortcuts
// interface of xdg-desktop-portal over D-Bus. The program asks for its combinations as preferred triggers; the
// desktop decides (it may ask the user, or bind other keys) and reports each use with an Activated signal.
//
// Everything is asynchronous. registerHotkey() only notes the combination; the registrations made together are
// bound together once the event loop runs: the portal is looked for, a session is created and the shortcuts are
// bound to it. A portal (or portal backend) without the interface is found out on the way; from then on
// isAvailable() answers false and nothing more is asked. A portal binds the shortcuts of a session only once, so a
// change of the registrations closes the session (which gives the keys back to the desktop) and binds what is left
// in a new one.

#include "platform/global_hotkeys.h"

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

namespace kelvora {

class PortalHotkeys final : public GlobalHotkeys {
    Q_OBJECT

public:
    explicit PortalHotkeys(const QDBusConnection& bus);
    ~PortalHotkeys() override;

    // True until the portal is found to be missing or without the interface.
    bool isAvailable() const override { return !unavailable_; }
    // False when the combination has no trigger text, is registered under another id, or the portal is known
    // to be missing. True means asked for: whether the desktop binds it is not reported.
    bool registerHotkey(int id, QKeyCombination combination, const QString& description = {}) override;
    void unregisterHotkey(int id) override;
    void unregisterAll() override;

    // The trigger in the desktop portal's notation: modifiers CTRL, ALT, SHIFT, LOGO joined by
    // "+" with the key's xkbcommon key symbol name ("CTRL+ALT+x", "CTRL+F5"). Empty when it has none.
    static QString triggerFor(QKeyCombination combination);

    // The portal's names.
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

private slots:
    void onActivated(const QDBusMessage& signal);
    void onSessionCreated(uint response, const QVariantMap& results);
    void onBound(uint response, const QVariantMap& results);

private:
    struct Registration {
        QKeyCombination combination;
        QString trigger;
        QString description;
    };

    void scheduleBinding();
    void bindNow();
    void lookForPortal();
    void createSession();
    void closeSession();
    // Listens for the Response of the request whose handle ends in `token`, with `slot`.
    QString listenForResponse(const QString& token, const char* slot);
    void stopListening();
    void setUnavailable();

    QDBusConnection bus_;
    QMap<int, Registration> registrations_;
    QMap<int, Registration> bound_;  // what the current session was asked to bind
    QString session_;                // the session's object path; empty: none
    QString pendingRequest_;         // the request whose Response is awaited; empty: none
    const char* pendingSlot_ = nullptr;
    bool portalFound_ = false;
    bool unavailable_ = false;
    bool bindingScheduled_ = false;
    bool lookingForPortal_ = false;
    bool creatingSession_ = false;
    int tokens_ = 0;
};

} // namespace kelvora
