#pragma once
// A private D-Bus session bus for tests, and a stand-in for the desktop portal's global shortcuts on it: the
// portal's service name and object, served on a connection of the test process itself. It answers as
// xdg-desktop-portal does (a request handle, then the request's Response signal), records what it was asked,
// and emits Activated when the test says.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace kelvora::test {

struct FakeShortcut {
    QString id;
    QVariantMap properties;
};

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakeShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakeShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace kelvora::test

Q_DECLARE_METATYPE(kelvora::test::FakeShortcut)

namespace kelvora::test {

// A dbus-daemon of the test's own; gone with the object.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    bool ok() const { return !address_.isEmpty(); }

    // A new connection of this process to the bus, under a name unique in the process.
    QDBusConnection connect(const QString& name)
    {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// A session of the fake portal: its Close is recorded.
class FakePortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    bool closed = false;

public slots:
    void Close() { closed = true; }
};

class FakeGlobalShortcuts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    struct Binding {
        QString session;
        QList<FakeShortcut> shortcuts;
    };

    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

    // Serves the portal on `bus`; false when the name or the object cannot be had.
    bool serve(QDBusConnection bus)
    {
        qDBusRegisterMetaType<FakeShortcut>();
        qDBusRegisterMetaType<QList<FakeShortcut>>();
        bus_ = std::make_unique<QDBusConnection>(bus);
        return bus.registerObject(QString::fromLatin1(kPath), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus.registerService(QString::fromLatin1(kService));
    }

    uint version() const { return 1; }

    QStringList sessions;           // created, in order
    std::vector<Binding> bindings;  // asked for, in order

    bool closed(const QString& session) const
    {
        for (const auto& s : sessionObjects_)
            if (s.first == session)
                return s.second->closed;
        return false;
    }

    // The desktop reports that the shortcut `id` of `session` was pressed.
    void activate(const QString& session, const QString& id, const char* signal = "Activated")
    {
        QDBusMessage message = QDBusMessage::createSignal(
            QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QString::fromLatin1(signal));
        message << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        bus_->send(message);
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& call)
    {
        const QString request = requestPath(call, options);
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(senderPart(call), options.value(QStringLiteral("session_handle_token"))
                                                               .toString());
        auto object = std::make_unique<FakePortalSession>();
        bus_->registerObject(session, object.get(), QDBusConnection::ExportAllSlots);
        sessionObjects_.emplace_back(session, std::move(object));
        sessions << session;
        respond(request, {{QStringLiteral("session_handle"), session}});
        return QDBusObjectPath(request);
    }

    // The type spelled out in full: QtDBus finds the slot's parameter types by the names moc records.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<kelvora::test::FakeShortcut>& shortcuts,
                                  const QString&, const QVariantMap& options, const QDBusMessage& call)
    {
        bindings.push_back({session.path(), shortcuts});
        const QString request = requestPath(call, options);
        respond(request, {});
        return QDBusObjectPath(request);
    }

private:
    static QString senderPart(const QDBusMessage& call)
    {
        QString sender = call.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    static QString requestPath(const QDBusMessage& call, const QVariantMap& options)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(senderPart(call), options.value(QStringLiteral("handle_token")).toString());
    }

    // The request's answer comes after the method's reply, as from the real portal.
    void respond(const QString& request, const QVariantMap& results)
    {
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage message = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                              QStringLiteral("Response"));
            message << uint(0) << results;
            bus_->send(message);
        });
    }

    std::unique_ptr<QDBusConnection> bus_;
    std::vector<std::pair<QString, std::unique_ptr<FakePortalSession>>> sessionObjects_;
};

} // namespace kelvora::test
