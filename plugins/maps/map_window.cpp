/*
 * Opens each map in a window of its own and reuses a window that is still open. showMap runs only
 * on the GUI thread of a QApplication and accepts only the three map names. It brings up an open
 * window when openWindows holds a live one; otherwise it reads and parses the map from the
 * resources and builds a MapWindow around a MapView. Each window deletes itself when closed, which
 * leaves its QPointer entry null, so the next call builds a new window.
 */
#include "map_window.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "map_view.h"

namespace kelvora::maps {

MapWindow::MapWindow(const QString& mapName, MapData map, QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("MapWindow"));
    setProperty("mapName", mapName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(map.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new MapView(std::move(map), this);
    layout->addWidget(view_);

    // As large as the map wants, within the screen the reader is on.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    QSize size = view_->sizeHint();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // Keeps the view's aspect ratio within 90% of the screen: a 1200x800 hint on a 1000x700
        // screen is bounded to 900x630, then scaled to 900x600.
        size = size.scaled(size.boundedTo(available.size() * 0.9), Qt::KeepAspectRatio);
        resize(size);
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        resize(size);
    }
    view_->setFocus();
}

void MapWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// The open map windows by map name; a closed window deletes itself and its entry goes null.
QHash<QString, QPointer<MapWindow>>& openWindows() {
    static QHash<QString, QPointer<MapWindow>> windows;
    return windows;
}

void bringUp(QWidget* window) {
    // Clearing the minimized state first lets show and raise bring the window back to normal size.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

MapWindow* showMap(const QString& mapName, quintptr owner) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Widgets can only be made on the application's own thread.
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (mapName != QLatin1String("one") && mapName != QLatin1String("two") && mapName != QLatin1String("three"))
        return nullptr;

    // value() gives null both for a name never opened and for a window already deleted.
    if (MapWindow* open = openWindows().value(mapName)) {
        bringUp(open);
        return open;
    }

    QFile file(QStringLiteral(":/kelvora-maps/%1.map").arg(mapName));
    MapData map;
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !parseMap(file.readAll(), map, &error)) {
        qWarning("Palestina.DLL: the map %s cannot be read: %s", qPrintable(mapName), qPrintable(error));
        return nullptr;
    }
    QWidget* ownerWidget = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    // The map window is owned by the top-level window, not by an inner child widget.
    if (ownerWidget) ownerWidget = ownerWidget->window();
    auto* window = new MapWindow(mapName, std::move(map), ownerWidget);
    // A window without an owner is deleted before the application goes, while this library's code is still there.
    if (!ownerWidget)
        QObject::connect(app, &QCoreApplication::aboutToQuit, window, [window] { delete window; });
    openWindows().insert(mapName, window);
    bringUp(window);
    return window;
}

}  // namespace kelvora::maps
