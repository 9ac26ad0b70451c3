#pragma once
// Russian typing in a field as soon as its window opens. A program cannot
// switch the keyboard layout for itself alone, so this reads the keys typed
// into the watched field through a Russian layout instead, by the key's
// keycode. On X11 that is the keyboard's own Russian layout (its XKB group),
// or, when the keyboard has none, the standard Russian layout (ЙЦУКЕН). It acts
// when a layout other than Russian is active at the moment of arming; a switch
// made by the user afterwards is respected: from the first key typed in a group
// other than the one active at arming, keys pass unchanged until the next
// arming. On Wayland the program cannot see the keyboard's layouts: the keys
// are read through the standard Russian layout, and the first key that already
// types a Cyrillic letter counts as the user's switch.
// Keys with Ctrl, Alt or Meta pass unchanged, so shortcuts keep working.
#include <QObject>


namespace kelvora {

class RussianKeyboardInput : public QObject {
    Q_OBJECT
public:
    // `field` is the widget typed into; the input lives as long as it does.
    explicit RussianKeyboardInput(QObject* field);

    // Called each time the field's window opens.
    void arm();
    // True while typed keys are read through the Russian layout.
    bool armed() const { return armed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* field_;
    void* display_ = nullptr;  // the X display of the program's connection, null off X11
    int russianGroup_ = -1;
    int armedGroup_ = -1;
    bool armed_ = false;
};

}  // namespace kelvora
