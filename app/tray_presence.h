#pragma once
// The program's presence on the desktop beyond its main window: the
// notification-area icon "RxTrayIcon1" with its menu "PopupMenu3", the five
// command keys (in every window of the program, and system-wide while the
// reader chooses so, the choice kept in Kelvora.ini), and the minimise command
// that hides the program into the notification area together with its tool
// windows and brings it back. Where no notification area exists the command
// minimises the program to the task bar instead, so that the window can
// always be found again.
#include <QKeyCombination>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/choices_file.h"

class QAction;
class QMenu;
class QShortcut;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace kelvora {

class GlobalHotkeys;
class ReaderActions;

class TrayPresence : public QObject {
    Q_OBJECT
public:
    // A command key: the command it triggers, whether it acts while the main
    // window is hidden (only a system-wide key can), and what to do just
    // before (may be empty).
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

    // The notification-area icon; null while the desktop has no notification area.
    QSystemTrayIcon* icon() const { return icon_; }
    // Makes and shows the icon if a notification area exists now; false when
    // there is none.
    bool showTrayIcon();
    QMenu* menu() const { return menu_; }
    void setToolWindows(const ToolWindows& windows) { toolWindows_ = windows; }
    // Which tool windows were visible when the main window last hid.
    const std::array<bool, 4>& toolWindowMemory() const { return memory_; }

    // Reads the reader's choice of system-wide keys (Kelvora.ini) into the
    // checkable command; before registerHotkeys.
    void loadChoices();
    // True when Kelvora.ini exists but could not be read: it is left alone for the run.
    bool choicesKeptUnread() const { return choicesPolicy_ == SavePolicy::Keep; }

    // Makes the keys shortcuts of every window of the program and, while the
    // system-wide choice is on, registers them for the whole desktop, in this
    // order. A key another program holds goes to that program; the reader is
    // told once a run which keys those are.
    void registerHotkeys(std::vector<Hotkey> hotkeys);
    // Acts on a key by its modifiers and key, as the table says.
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
    // Takes the keys for the whole desktop, or gives them back.
    void setSystemWide(bool on);
    void chooseSystemWide(bool on);
    void tellHeldKeys(const QStringList& keys);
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

    QWidget* main_;
    QAction* minimise_;
    QAction* systemWide_;
    QSystemTrayIcon* icon_ = nullptr;
    QTimer* trayWatch_ = nullptr;  // looks for a notification area while there is none
    QMenu* menu_ = nullptr;
    ToolWindows toolWindows_{};
    std::array<bool, 4> memory_{};
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    std::vector<Hotkey> table_;
    std::vector<QShortcut*> shortcuts_;
    ChoicesLoad choices_;
    SavePolicy choicesPolicy_ = SavePolicy::Replace;
    bool toldHeldKeys_ = false;  // once a run
    bool away_ = false;
    bool awaitingIconic_ = false;  // minimised by the command, not yet by the window manager
    bool comeBackMaximised_ = true;
};

}  // namespace kelvora
