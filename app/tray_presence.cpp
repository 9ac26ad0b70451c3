#include "app/tray_presence.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "app/images.h"
#include "app/look.h"
#include "app/reader_actions.h"
#include "kelvora_version.h"
#include "platform/global_hotkeys.h"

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

void TrayPresence::minimiseCommand() {
    if (main_->isVisible()) {
        for (size_t i = 0; i < toolWindows_.size(); ++i) {
            memory_[i] = toolWindows_[i] && toolWindows_[i]->isVisible();
            if (memory_[i]) toolWindows_[i]->hide();
        }
        main_->hide();
        return;
    }
    look::showMaximisedOnScreen(main_);
    main_->raise();
    main_->activateWindow();
    if (memory_[0] && toolWindows_[0]) toolWindows_[0]->show();
    for (QWidget* w : toolWindows_)
        if (w && w->isVisible()) w->raise();
    for (size_t i = 1; i < toolWindows_.size(); ++i)
        if (memory_[i] && toolWindows_[i]) toolWindows_[i]->show();
}

bool TrayPresence::eventFilter(QObject* watched, QEvent* event) {
    // The program goes to the notification area instead of the taskbar.
    if (watched == main_ && event->type() == QEvent::WindowStateChange && main_->isMinimized() && !minimising_) {
        minimising_ = true;
        QTimer::singleShot(0, this, [this] {
            main_->setWindowState((main_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            if (main_->isVisible()) minimiseCommand();
            minimising_ = false;
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kelvora
