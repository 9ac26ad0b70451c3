/*
 * Ties the reader to its desktop session. A SingleInstance claimed on the working directory
 * decides whether this start stays or leaves, and a leaving start warns when the running reader
 * gives no answer. Once attached, termination signals and the session manager's commit request
 * both become an ordinary close of the main window. Requests from later starts in the same folder
 * bring the existing window up.
 */
#include "app/desktop_session.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "app/main_window.h"
#include "app/tray_presence.h"
#include "app/reader_app.h"
#include "app/single_instance.h"
#include "platform/termination_signals.h"

namespace kelvora {

void DesktopSession::setIdentity() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    // The class part of WM_CLASS is taken from the application name when the
    // first window is made; the program's title replaces the name afterwards.
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationId));
}

DesktopSession::DesktopSession()
    : instance_(std::make_unique<SingleInstance>(QDir::currentPath())) {}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::firstInFolder() const { return instance_->role() == SingleInstance::Role::First; }

int DesktopSession::leavingStatus() const {
    // Every role but NoAnswer yields 0 without any message.
    if (instance_->role() != SingleInstance::Role::NoAnswer) return 0;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8("Кельвора"),
                    QString::fromUtf8("Кельвора уже запущена в папке %1, но не отвечает.")
                        .arg(QDir::toNativeSeparators(QDir::currentPath())),
                    QMessageBox::Ok);
    box.exec();
    return 1;
}

void DesktopSession::attach(ReaderApp& reader) {
    reader_ = &reader;
    signals_ = std::make_unique<TerminationSignals>();
    connect(signals_.get(), &TerminationSignals::received, this, &DesktopSession::endInOrder);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &DesktopSession::endInOrder);
    connect(instance_.get(), &SingleInstance::comeUpRequested, this, [this] {
        // The reader may not be attached yet, or may have no window yet; the request is then
        // dropped.
        MainWindow* window = reader_ ? reader_->mainWindow() : nullptr;
        if (!window) return;
        // As Ctrl+O does for a hidden or minimised reader; a shown one is raised.
        if (!window->isVisible() || window->isMinimized()) {
            window->tray()->minimiseCommand();
        } else {
            window->raise();
            window->activateWindow();
        }
    });
}

void DesktopSession::endInOrder() {
    // Closing the window runs the reader's usual shutdown, and only a reader without a window
    // quits the application directly.
    MainWindow* window = reader_ ? reader_->mainWindow() : nullptr;
    if (window) window->close();
    else QApplication::quit();
}

}  // namespace kelvora
