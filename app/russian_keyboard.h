#pragma once
// Russian typing in a field as soon as its window opens. A program on X11
// cannot switch the keyboard layout for itself alone, so this reads the keys
// typed into the watched field through the keyboard's Russian layout (its
// XKB group) instead, or, when the keyboard has no Russian layout at all,
// through the standard Russian layout (ЙЦУКЕН) by physical key. It acts when
// a layout other than Russian is active at the moment of arming; a switch made by
// the user afterwards is respected: from the first key typed in a group other
// than the one active at arming, keys pass unchanged until the next arming.
// Keys with Ctrl, Alt or Meta pass unchanged, so shortcuts keep working.
#include <QObject>

class QWidget;

namespace kelvora {

class RussianKeyboardInput : public QObject {
    Q_OBJECT
public:
    explicit RussianKeyboardInput(QWidget* field);

    // Called each time the field's window opens.
    void arm();
    // True while typed keys are read through the Russian layout.
    bool armed() const { return armed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* field_;
    void* display_ = nullptr;  // the X display of the program's connection, null off X11
    int russianGroup_ = -1;
    int armedGroup_ = -1;
    bool armed_ = false;
};

}  // namespace kelvora
