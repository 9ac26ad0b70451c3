#include "platform/russian_keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/xkb_layouts.h"
#include "platform/xkb_russian_keymap.h"
#include "core/russian_layout.h"

namespace kelvora {
namespace {

// The keyboard group of a core key event's state (bits 13 and 14), which
// X reports to XKB-aware connections such as Qt's.
int groupOfState(quint32 state) { return static_cast<int>((state >> 13) & 3); }

void* x11Display() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

}  // namespace

RussianKeyboardInput::RussianKeyboardInput(QObject* field) : QObject(field), field_(field) {
    field_->installEventFilter(this);
}

void RussianKeyboardInput::arm() {
    if (!display_) display_ = x11Display();
    armed_ = false;
    if (!display_) {
        // The keycodes of Wayland's key events are XKB keycodes too; its
        // active layout is not known here.
        armedGroup_ = -1;
        armed_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        return;
    }
    russianGroup_ = xkb::russianGroup(display_);
    armedGroup_ = xkb::currentGroup(display_);
    // Without a Russian group the keys are read through the standard Russian layout itself.
    armed_ = armedGroup_ >= 0 && armedGroup_ != russianGroup_;
}

bool RussianKeyboardInput::eventFilter(QObject* watched, QEvent* event) {
    if (!armed_ || watched != field_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Events made in the program (no keycode) are not the keyboard's.
    if (key->nativeScanCode() == 0) return false;
    const bool switched = display_ ? groupOfState(key->nativeModifiers()) != armedGroup_
                                   : !key->text().isEmpty() && key->text().at(0).script() == QChar::Script_Cyrillic;
    if (switched) {
        armed_ = false;  // the user has switched the layout
        return false;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
    const quint32 state = key->nativeModifiers();
    const bool shift = (state & 1) != 0, capsLock = (state & 2) != 0;  // Shift and Lock, in X and XKB state alike
    char32_t ch = 0;
    if (russianGroup_ >= 0 && display_) {
        ch = xkb::characterOf(display_, key->nativeScanCode(), russianGroup_, state);
    } else {
        if (!display_) ch = xkb::russianKeymapCharacter(key->nativeScanCode(), shift, capsLock);
        if (ch == 0) ch = russianLayoutCharacter(key->nativeScanCode(), shift, capsLock);
    }
    if (ch == 0 || ch > 0xffff) return false;
    const QChar typed(static_cast<char16_t>(ch));
    if (!typed.isPrint()) return false;
    const int code = typed.isLetter() ? typed.toUpper().unicode() : typed.unicode();
    QKeyEvent russian(QEvent::KeyPress, code, key->modifiers(), QString(typed), key->isAutoRepeat());
    QCoreApplication::sendEvent(field_, &russian);
    return true;
}

}  // namespace kelvora
