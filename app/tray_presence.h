#pragma once
// The program's presence on the desktop beyond its main window: the
// notification-area icon "RxTrayIcon1" with its menu "PopupMenu3", the
// system-wide hotkeys, and the minimise command that hides the program into
// the notification area together with its tool windows and brings it back.
// Where no notification area exists the command minimises the program to the
// task bar instead, so that the window can always be found again.
#include <QKeyCombination>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace kelvora {

class GlobalHotkeys;
class ReaderActions;

class TrayPresence : public QObject {
    Q_OBJECT
public:
    // A system-wide hotkey: the command it triggers, whether it acts while the
    // main window is hidden, and what to do just before (may be empty).
    struct Hotkey {
        QKeyCombination keys;
        QAction* action;
        bool whileHidden;
        std::function<void()> before;
    };

    // The tool windows that hide and return with the main window, in the
    // order the minimise command visits them: list, find, go-to, commentary.
    using ToolWindows = std::array<QWidget*, 4>;

    TrayPresence(QWidget* mainWindow, const ReaderActions& actions);
    ~TrayPresence() override;

    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    void setToolWindows(const ToolWindows& windows) { toolWindows_ = windows; }
    // Which tool windows were visible when the main window last hid.
    const std::array<bool, 4>& toolWindowMemory() const { return memory_; }

    // Registers the hotkeys for the whole desktop, in this order; a
    // combination another program holds simply never arrives.
    void registerHotkeys(std::vector<Hotkey> hotkeys);
    // Acts on a hotkey by its modifiers and key, as the table says.
    void hotkey(QKeyCombination keys);

    // Puts the program away with its tool windows (into the notification
    // area, or minimised where there is none), or brings it back in the state
    // it had, maximised or not.
    void minimiseCommand();
    // True while a notification area shows the program's icon, so that a
    // hidden program can be brought back; asked at each minimise.
    bool notificationAreaHolds() const;

protected:
    // The main window's own minimise button gives the minimise command; the
    // task bar's restore brings the tool windows back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* main_;
    QAction* minimise_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    ToolWindows toolWindows_{};
    std::array<bool, 4> memory_{};
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    std::vector<Hotkey> table_;
    // Hides the tool windows (remembering which were shown) and then hides or
    // minimises the main window; `maximised`: the state to come back to.
    void putAway(bool maximised);
    void bringBack();
    // Watches the window minimised to the task bar until the window manager
    // restores it; `checksBeforeIconic`: how long to wait for it to minimise.
    void watchMinimised(int checksBeforeIconic);
    void restoredByWindowManager();
    // Shows the tool windows that were shown when the program was put away.
    void showToolWindows();

    bool away_ = false;
    bool awaitingIconic_ = false;  // minimised by the command, not yet by the window manager
    bool comeBackMaximised_ = true;
};

}  // namespace kelvora
