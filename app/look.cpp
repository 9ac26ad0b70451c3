#include "app/look.h"

#include <algorithm>

#include <QApplication>
#include <QScreen>
#include <QWidget>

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

void showMaximisedOnScreen(QWidget* window) {
    if (QScreen* screen = QApplication::primaryScreen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

}  // namespace kelvora::look
