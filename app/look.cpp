#include "app/look.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include "platform/window_manager.h"

namespace kelvora::look {

QFont sansFont(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    if (pixels > 0) font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont readingFont() {
    QFont font = sansFont(0, true);
    font.setPointSize(9);
    return font;
}

QColor lightBackground() { return QApplication::palette().color(QPalette::Midlight); }

void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

namespace {

// Asks for the tool window's states just before each show maps the window.
class TaskBarSkipper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->windowHandle()) skipTaskBar(w->windowHandle());
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepOutOfTaskBar(QWidget* toolWindow) { toolWindow->installEventFilter(new TaskBarSkipper(toolWindow)); }

QPoint insideAvailableArea(const QRect& frame, const QWidget* near) {
    const QScreen* screen = near->screen() ? near->screen() : QApplication::primaryScreen();
    if (!screen) return frame.topLeft();
    const QRect area = screen->availableGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    return at;
}

void present(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace kelvora::look

namespace kelvora::look {

namespace {

// A main window's normal geometry on `area`: three quarters of it, never
// smaller than the designed size unless the area is, centred.
QRect normalGeometryIn(const QRect& area) {
    const QSize size = (area.size() * 3 / 4).expandedTo(QSize(652, 492)).boundedTo(area.size() * 9 / 10);
    QRect geometry(QPoint(), size);
    geometry.moveCenter(area.center());
    return geometry;
}

}  // namespace

void showMaximisedOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen) {
        window->showMaximized();
        return;
    }
    const QRect area = screen->availableGeometry();
    if (!windowManagerRuns()) {
        window->setGeometry(area);
    } else if (!window->isMaximized()) {
        // Un-maximising gives this geometry back: a sensible reading size at
        // first, and later whatever the user made of it while it fits. The
        // geometry is the client area: the title bar and borders come around
        // it, so a normal geometry filling the area would push them off.
        static const char* const kPlaced = "kelvoraNormalGeometryPlaced";
        const QRect normal = window->geometry();
        if (!window->property(kPlaced).toBool() || !area.contains(normal) || normal.width() >= area.width() ||
            normal.height() >= area.height())
            window->setGeometry(normalGeometryIn(area));
        window->setProperty(kPlaced, true);
    }
    window->showMaximized();
}

}  // namespace kelvora::look
