#include "platform/global_hotkeys.h"

#include <QGuiApplication>

#ifdef KELVORA_HAVE_X11
#include "platform/x11_hotkeys.h"
#endif

namespace kelvora {

namespace {

// Where the platform has no backend: nothing can be registered and nothing is ever activated.
class NoHotkeys final : public GlobalHotkeys {
public:
    bool isAvailable() const override { return false; }
    bool registerHotkey(int, QKeyCombination) override { return false; }
    void unregisterHotkey(int) override {}
    void unregisterAll() override {}
};

} // namespace

GlobalHotkeys::~GlobalHotkeys() = default;

std::unique_ptr<GlobalHotkeys> GlobalHotkeys::create()
{
#ifdef KELVORA_HAVE_X11
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t* connection = x11->connection())
                return std::make_unique<X11Hotkeys>(connection);
        }
    }
#endif
    return std::make_unique<NoHotkeys>();
}

} // namespace kelvora
