#include "app/tray_presence.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "app/images.h"
#include "app/look.h"
#include "app/reader_actions.h"
#include "app/settings_ui.h"
#include "kelvora_version.h"
#include "platform/global_hotkeys.h"
#include "platform/window_manager.h"

namespace kelvora {

TrayPresence::TrayPresence(QWidget* mainWindow, const ReaderActions& actions)
    : QObject(mainWindow), main_(mainWindow), minimise_(actions.minimise), systemWide_(actions.systemWideKeys) {
    menu_ = new QMenu(mainWindow);
    menu_->setObjectName("PopupMenu3");
    menu_->addAction(actions.minimise);
    menu_->addAction(actions.about);
    menu_->addSeparator()->setObjectName("N5");
    menu_->addAction(actions.quit);
    // After the designed items, which keep their places.
    menu_->addSeparator()->setObjectName("SystemWideKeysSeparator");
    menu_->addAction(actions.systemWideKeys);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        minimise_->setText(QString::fromUtf8(main_->isVisible() ? "Свернуть" : "Развернуть"));
    });
    // Queued: the command may hide the window whose menu is still closing.
    connect(actions.minimise, &QAction::triggered, this, &TrayPresence::minimiseCommand, Qt::QueuedConnection);

    // Without a notification area no icon is made (Qt's stand-in for one
    // warns on Wayland); one whose host starts later is looked for now and then.
    if (!showTrayIcon()) {
        trayWatch_ = new QTimer(this);
        connect(trayWatch_, &QTimer::timeout, this, [this] {
            if (showTrayIcon()) trayWatch_->stop();
        });
        trayWatch_->start(2000);
    }
    main_->installEventFilter(this);
    // Only the reader's own choice is kept; loading the file sets the state quietly.
    connect(systemWide_, &QAction::triggered, this, &TrayPresence::chooseSystemWide);
    connect(systemWide_, &QAction::toggled, this, &TrayPresence::setSystemWide);
}

bool TrayPresence::showTrayIcon() {
    if (icon_) return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    icon_ = new QSystemTrayIcon(images::appIcon(), this);
    icon_->setObjectName("RxTrayIcon1");
    icon_->setToolTip(QString::fromUtf8(kTrayHint));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) minimiseCommand();
    });
    icon_->show();
    return true;
}

TrayPresence::~TrayPresence() = default;  // the hotkeys are released with the presence

void TrayPresence::loadChoices() {
    choices_ = kelvora::loadChoices(kChoicesFile);
    choicesPolicy_ = choices_.savePolicy();
    systemWide_->setChecked(choices_.choices.systemWideKeys);
}

void TrayPresence::chooseSystemWide(bool on) {
    choices_.choices.systemWideKeys = on;
    // A file that could not be read is kept as it is (the reader heard of it at start).
    if (!saveChoices(kChoicesFile, choices_, choicesPolicy_))
        showPlainMessage(main_, QString::fromUtf8("Не удается записать файл %1.").arg(kChoicesFile));
}

void TrayPresence::registerHotkeys(std::vector<Hotkey> hotkeys) {
    table_ = std::move(hotkeys);
    // In the program's own windows the keys are shortcuts on every platform.
    // A system-wide key never arrives here as well: the desktop gives a
    // grabbed key to its grab, not to the focused window.
    for (const Hotkey& h : table_) {
        auto* shortcut = new QShortcut(QKeySequence(h.keys), main_);
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, keys = h.keys] { hotkey(keys); });
        shortcuts_.push_back(shortcut);
    }
    hotkeys_ = GlobalHotkeys::create();
    connect(hotkeys_.get(), &GlobalHotkeys::activated, this, [this](int, QKeyCombination keys) { hotkey(keys); });
    setSystemWide(systemWide_->isChecked());
}

void TrayPresence::setSystemWide(bool on) {
    if (!hotkeys_) return;  // before start-up registers the keys
    if (!on) {
        hotkeys_->unregisterAll();
        return;
    }
    QStringList held;
    for (size_t id = 0; id < table_.size(); ++id) {
        const Hotkey& h = table_[id];
        if (!hotkeys_->registerHotkey(static_cast<int>(id), h.keys, h.action->toolTip()) && hotkeys_->isAvailable())
            held << QKeySequence(h.keys).toString(QKeySequence::PortableText);
    }
    if (!held.isEmpty() && !toldHeldKeys_) {
        toldHeldKeys_ = true;
        // After the current event: start-up goes on, the window is painted.
        QTimer::singleShot(0, this, [this, held] { tellHeldKeys(held); });
    }
}

void TrayPresence::tellHeldKeys(const QStringList& keys) {
    // The X server gives a key another program grabbed to that program, whichever window has the focus: the
    // reader cannot have it at all, only its commands through the menus.
    const QString text =
        keys.size() == 1
            ? QString::fromUtf8("Сочетание клавиш %1 уже занято другой программой и в Кельворе действовать не "
                                "будет. Эту команду можно выбрать в меню.")
                  .arg(keys.front())
            : QString::fromUtf8("Сочетания клавиш %1 уже заняты другой программой и в Кельворе действовать не "
                                "будут. Эти команды можно выбрать в меню.")
                  .arg(keys.join(QStringLiteral(", ")));
    // Not modal: the reader can go on reading with the message in sight.
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                                main_);
    box->setObjectName("HeldKeysMessage");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TrayPresence::hotkey(QKeyCombination keys) {
    const Qt::KeyboardModifiers mask = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    for (const Hotkey& h : table_) {
        if (h.keys.key() != keys.key() || (h.keys.keyboardModifiers() & mask) != (keys.keyboardModifiers() & mask))
            continue;
        // The others need the window on screen: neither hidden nor minimised by the command.
        if (!h.whileHidden && (!main_->isVisible() || away_)) return;
        if (h.before) h.before();
        h.action->trigger();  // a disabled command does nothing
        return;
    }
}

bool TrayPresence::notificationAreaHolds() const {
    return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayPresence::minimiseCommand() {
    if (main_->isVisible() && !main_->isMinimized())
        putAway(main_->isMaximized());
    else
        bringBack();
}

void TrayPresence::putAway(bool maximised) {
    away_ = true;
    comeBackMaximised_ = maximised;
    for (size_t i = 0; i < toolWindows_.size(); ++i) {
        memory_[i] = toolWindows_[i] && toolWindows_[i]->isVisible();
        if (memory_[i]) toolWindows_[i]->hide();
    }
    // Hidden only where the notification area's icon brings it back; else
    // minimised, so that the task bar does. A window already minimised by
    // its title bar is hidden as it is, never shown again first. A host
    // that started since the last look gets the icon now.
    showTrayIcon();
    if (notificationAreaHolds())
        main_->hide();
    else if (main_->isMinimized())
        watchMinimised(0);
    else {
        // Until the window manager has minimised it, the toolkit's passing
        // states are no restore.
        awaitingIconic_ = true;
        main_->showMinimized();
        if (windowManagerRuns()) watchMinimised(25);
    }
}

void TrayPresence::watchMinimised(int checksBeforeIconic) {
    // The window manager minimises and restores in its own time and may tell
    // the toolkit nothing on the way (a window restored from the task bar can
    // stay minimised in the toolkit's eyes): its word is asked five times a
    // second while the window is minimised to the task bar.
    QTimer::singleShot(200, this, [this, checksBeforeIconic] {
        if (!away_ || !main_->isVisible()) return;
        const bool iconic = minimisedByWindowManager(main_->windowHandle());
        if (awaitingIconic_) {
            // Not minimised within five seconds: nobody will.
            if (iconic || checksBeforeIconic <= 1) awaitingIconic_ = false;
            watchMinimised(checksBeforeIconic - 1);
            return;
        }
        if (iconic) {
            watchMinimised(0);
            return;
        }
        restoredByWindowManager();
    });
}

void TrayPresence::restoredByWindowManager() {
    // Restored from the task bar: the toolkit learns it in the state the
    // window had, and the tool windows come back with it.
    away_ = false;
    if (main_->isMinimized()) main_->setWindowState(comeBackMaximised_ ? Qt::WindowMaximized : Qt::WindowNoState);
    showToolWindows();
}

void TrayPresence::bringBack() {
    away_ = false;
    awaitingIconic_ = false;
    if (main_->isVisible())
        main_->setWindowState(comeBackMaximised_ ? Qt::WindowMaximized : Qt::WindowNoState);  // from the task bar
    else if (comeBackMaximised_)
        look::showMaximisedOnScreen(main_);
    else
        main_->showNormal();
    main_->raise();
    main_->activateWindow();
    showToolWindows();
}

void TrayPresence::showToolWindows() {
    // A window manager minimises the tool windows with their main window;
    // they come back shown, not minimised.
    const auto showUnminimised = [](QWidget* w) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
    };
    if (memory_[0] && toolWindows_[0]) showUnminimised(toolWindows_[0]);
    for (QWidget* w : toolWindows_)
        if (w && w->isVisible()) w->raise();
    for (size_t i = 1; i < toolWindows_.size(); ++i)
        if (memory_[i] && toolWindows_[i]) showUnminimised(toolWindows_[i]);
}

bool TrayPresence::eventFilter(QObject* watched, QEvent* event) {
    if (watched != main_ || !main_->isVisible()) return QObject::eventFilter(watched, event);
    // The toolkit's state of a window the window manager minimises or
    // restores passes through steps that are neither; the window manager's
    // own word (WM_STATE) decides.
    QWindow* handle = main_->windowHandle();
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowStateChange && type != QEvent::WindowActivate && type != QEvent::WindowDeactivate)
        return QObject::eventFilter(watched, event);
    if (awaitingIconic_ && minimisedByWindowManager(handle)) awaitingIconic_ = false;
    const bool restored = away_ && !awaitingIconic_ && !minimisedByWindowManager(handle);
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (main_->isMinimized() && !before.testFlag(Qt::WindowMinimized) && !away_) {
            // Minimised by the title bar or the task bar: put away from the
            // minimised state once the state change is through.
            const bool maximised = before.testFlag(Qt::WindowMaximized);
            QTimer::singleShot(0, this, [this, maximised] {
                if (main_->isVisible() && main_->isMinimized() && !away_ &&
                    minimisedByWindowManager(main_->windowHandle()))
                    putAway(maximised);
            });
        } else if (!main_->isMinimized() && before.testFlag(Qt::WindowMinimized) && restored) {
            restoredByWindowManager();
        }
    } else if (event->type() == QEvent::WindowActivate && restored) {
        restoredByWindowManager();  // while the toolkit may still count it minimised
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kelvora
