#pragma once

// X11 backend of GlobalHotkeys: passive key grabs on the root windows of Qt's own xcb connection.

#include "platform/global_hotkeys.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace kelvora {

class X11Hotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    // `connection` must stay open for the lifetime of this object (Qt's connection does while the application
    // lives).
    explicit X11Hotkeys(xcb_connection_t* connection);
    ~X11Hotkeys() override;

    bool isAvailable() const override { return true; }
    bool registerHotkey(int id, QKeyCombination combination, const QString& description = {}) override;
    void unregisterHotkey(int id) override;
    void unregisterAll() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        std::uint32_t root;
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    struct Registration {
        int id;
        QKeyCombination combination;
        std::uint16_t modifiers;            // the X modifier mask without lock bits
        std::vector<std::uint8_t> keycodes; // every key code that produces the key
        std::vector<Grab> grabs;            // the grabs actually granted
    };

    void readModifierMapping();
    bool toModifierMask(Qt::KeyboardModifiers modifiers, std::uint16_t& mask) const;
    std::vector<std::uint8_t> keycodesFor(Qt::Key key) const;
    std::vector<std::uint16_t> lockVariants() const;
    void release(Registration& registration);

    xcb_connection_t* connection_;
    xcb_key_symbols_t* keySymbols_ = nullptr;
    std::vector<std::uint32_t> roots_;
    std::uint16_t altMask_ = 0;
    std::uint16_t metaMask_ = 0;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t scrollLockMask_ = 0;
    std::vector<Registration> registrations_;
};

} // namespace kelvora
