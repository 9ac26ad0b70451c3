#pragma once
// The look the windows share: their fonts, colours and window flags, and
// bringing a window to the front.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

class QWidget;

namespace kelvora::look {

// The sans-serif face of every window, `pixels` high (0: the toolkit's size).
QFont sansFont(int pixels, bool bold = false);
// The reading views (text, tree, parallel list): bold, 9 points (12 pixels).
QFont readingFont();
// The desktop's light 3D colour, the designed background of the reading views.
QColor lightBackground();
// Sets one colour of a widget's palette.
void setRoleColor(QWidget* w, QPalette::ColorRole role, const QColor& color);

// The tool windows: a title bar with system menu, minimise and close
// buttons. Made with the main window as parent, they stay above it only (not
// above other programs) and have no task-bar entries of their own.
inline constexpr Qt::WindowFlags kToolWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowCloseButtonHint;

// Keeps a tool window out of the task bar and the window list at every show:
// its place there is its main window's entry.
void keepOutOfTaskBar(QWidget* toolWindow);

// Where a window frame goes so that it lies inside the available area (not
// under a panel) of the screen `near` is on, moved as little as possible.
QPoint insideAvailableArea(const QRect& frame, const QWidget* near);

// Shows a window, raises it and gives it the keyboard.
void present(QWidget* window);

}  // namespace kelvora::look

namespace kelvora::look {

// Shows the window maximised. Where a window manager runs it maximises the
// window, and a normal geometry that would not fit inside the screen's
// available area is first made a sensible one there, so that un-maximising
// keeps the frame on screen. Under a bare X server, where nobody maximises,
// the window is given the available area itself.
void showMaximisedOnScreen(QWidget* window);

}  // namespace kelvora::look
