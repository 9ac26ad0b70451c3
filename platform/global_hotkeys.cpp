#include "platform/global_hotkeys.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include "platform/portal_hotkeys.h"

#ifdef KELVORA_HAVE_X11
#include "platform/x11_hotkeys.h"
#endif

namespace kelvora {

namespace {

// Where the platform has no backend: nothing can be registered and nothing is ever activated.
class NoHotkeys final : public GlobalHotkeys {
public:
    bool isAvailable() const override { return false; }
    bool registerHotkey(int, QKeyCombination, const QString& = {}) override { return false; }
    void unregisterHotkey(int) override {}
    void unregisterAll() override {}
};

GlobalHotkeys::Factory& factoryInUse()
{
    static GlobalHotkeys::Factory factory;
    return factory;
}

} // namespace

GlobalHotkeys::~GlobalHotkeys() = default;

void GlobalHotkeys::setFactory(Factory factory)
{
    factoryInUse() = std::move(factory);
}

std::unique_ptr<GlobalHotkeys> GlobalHotkeys::create()
{
    if (factoryInUse())
        return factoryInUse()();
#ifdef KELVORA_HAVE_X11
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection())
                return std::make_unique<X11Hotkeys>(connection);
        }
    }
#endif
    // A Wayland client cannot grab keys; the desktop portal may bind them for it.
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("wayland")) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            return std::make_unique<PortalHotkeys>(bus);
    }
    return std::make_unique<NoHotkeys>();
}

} // namespace kelvora
