#pragma once

// System-wide hotkeys: key combinations that reach the program whichever window has the keyboard focus.
//
// The interface is backend-neutral. `GlobalHotkeys::create()` picks the backend of the running Qt platform:
// X11 (key grabs on the root window) under the xcb platform, the desktop portal's global shortcuts under the
// wayland platform (PortalHotkeys), otherwise a backend that registers nothing and never emits, so the program
// runs unchanged where no backend exists (e.g. QT_QPA_PLATFORM=offscreen).

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kelvora {

class GlobalHotkeys : public QObject {
    Q_OBJECT

public:
    // The backend for the running platform. Needs a QGuiApplication; without one the no-op backend is returned.
    static std::unique_ptr<GlobalHotkeys> create();

    // Makes create() answer what `factory` makes instead (tests put a backend on a private bus here); an empty
    // function restores the platform's choice.
    using Factory = std::function<std::unique_ptr<GlobalHotkeys>()>;
    static void setFactory(Factory factory);

    ~GlobalHotkeys() override;

    // False for the no-op backend: registrations then always fail and nothing is ever activated.
    virtual bool isAvailable() const = 0;

    // Registers `combination` (Ctrl, Alt, Shift, Meta plus one key) under `id`, replacing an earlier registration
    // of the same id. Returns false when the combination cannot be had: the key has no key code on this keyboard,
    // the modifiers are not supported, this object already holds the combination under another id, or another
    // program holds it. Failures are not reported otherwise; such a combination simply never arrives.
    // `description` says what the combination does, for desktops that show it to the user.
    virtual bool registerHotkey(int id, QKeyCombination combination, const QString& description = {}) = 0;

    // Releases the combination registered under `id`; unknown ids are ignored.
    virtual void unregisterHotkey(int id) = 0;

    // Releases every registered combination. Also done by the destructor.
    virtual void unregisterAll() = 0;

signals:
    // A registered combination was pressed (key presses only, auto-repeat included). Delivered through the event
    // loop, never from inside the native event handling. `combination` is the one registered under `id`.
    void activated(int id, QKeyCombination combination);

protected:
    GlobalHotkeys() = default;
};

} // namespace kelvora
