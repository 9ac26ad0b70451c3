#include "app/tray_presence.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "app/images.h"
#include "app/look.h"
#include "app/reader_actions.h"
#include "kelvora_version.h"
#include "platform/global_hotkeys.h"
#include "platform/window_manager.h"

namespace kelvora {

TrayPresence::TrayPresence(QWidget* mainWindow, const ReaderActions& actions)
    : QObject(mainWindow), main_(mainWindow), minimise_(actions.minimise) {
    menu_ = new QMenu(mainWindow);
    menu_->setObjectName("PopupMenu3");
    menu_->addAction(actions.minimise);
    menu_->addAction(actions.about);
    menu_->addSeparator()->setObjectName("N5");
    menu_->addAction(actions.quit);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        minimise_->setText(QString::fromUtf8(main_->isVisible() ? "Свернуть" : "Развернуть"));
    });
    // Queued: the command may hide the window whose menu is still closing.
    connect(actions.minimise, &QAction::triggered, this, &TrayPresence::minimiseCommand, Qt::QueuedConnection);

    icon_ = new QSystemTrayIcon(images::appIcon(), this);
    icon_->setObjectName("RxTrayIcon1");
    icon_->setToolTip(QString::fromUtf8(kTrayHint));
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) minimiseCommand();
    });
    icon_->show();
    main_->installEventFilter(this);
}

TrayPresence::~TrayPresence() = default;  // the hotkeys are released with the presence

void TrayPresence::registerHotkeys(std::vector<Hotkey> hotkeys) {
    table_ = std::move(hotkeys);
    hotkeys_ = GlobalHotkeys::create();
    for (size_t id = 0; id < table_.size(); ++id) hotkeys_->registerHotkey(static_cast<int>(id), table_[id].keys);
    connect(hotkeys_.get(), &GlobalHotkeys::activated, this, [this](int, QKeyCombination keys) { hotkey(keys); });
}

void TrayPresence::hotkey(QKeyCombination keys) {
    const Qt::KeyboardModifiers mask = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    for (const Hotkey& h : table_) {
        if (h.keys.key() != keys.key() || (h.keys.keyboardModifiers() & mask) != (keys.keyboardModifiers() & mask))
            continue;
        if (!h.whileHidden && !main_->isVisible()) return;  // the others need the visible window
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
    // its title bar is hidden as it is, never shown again first.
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
