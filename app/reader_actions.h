#pragma once
// The reader's commands, made once as QActions. The toolbar, the text view's
// context menu, the notification-area menu, the commentary window's menu and
// the system-wide hotkeys all use these same actions, so a command is wired
// in one place: connect to its `triggered` (or, for the parallel-passage
// panel, `toggled`) signal.
//
// Each action's objectName is the name of its menu item (its toolbar button
// keeps the toolbar's own name, see addToToolBar). Shortcuts are shown beside
// the captions only: the five command keys are handled by TrayPresence (in
// every window of the program, and system-wide while systemWideKeys is
// checked), the copy key by the text view itself.
#include <QObject>

class QAction;
class QToolBar;
class QWidget;

namespace kelvora {

class ReaderActions : public QObject {
    Q_OBJECT
public:
    explicit ReaderActions(QObject* parent);

    // History (toolbar only)
    QAction* back = nullptr;     // "Назад"
    QAction* forward = nullptr;  // "Вперед"
    // Search and jumps
    QAction* findWord = nullptr;  // "Найти слово...", caption and state set per caret by the context menu
    QAction* find = nullptr;      // "Найти текст"
    QAction* goTo = nullptr;      // "Перейти к ..."
    QAction* previousChapter = nullptr;
    QAction* nextChapter = nullptr;
    // Bookmarks
    QAction* setBookmark = nullptr;      // "Установить закладку" at the last click in the text
    QAction* toggleBookmarks = nullptr;  // shows or hides the bookmark strip
    QAction* deleteBookmark = nullptr;   // "Удалить закладку" (the strip's own menu)
    // Clipboard
    QAction* copy = nullptr;       // the selection
    QAction* copyVerse = nullptr;  // the verse under the caret with its reference
    // View
    QAction* backgroundColour = nullptr;  // "Цвет фона"
    QAction* fontColour = nullptr;        // "Цвет шрифта"
    QAction* parallelPanel = nullptr;     // checkable: the panel is on while checked
    // Program
    QAction* about = nullptr;     // opens the help file
    QAction* minimise = nullptr;  // hides into the notification area or brings back
    QAction* quit = nullptr;      // closes the main window
    // Checkable, checked by default: the five command keys reach the program
    // from every window of the desktop; unchecked, only from its own windows.
    QAction* systemWideKeys = nullptr;  // "Сочетания клавиш во всей системе"

    // The toolbar "ToolBar1" of the main window in its designed order. sizeBox
    // sits between the copy button and the settings button, whose drop-down
    // menu offers the two colour commands.
    QToolBar* makeToolBar(QWidget* parent, QWidget* sizeBox) const;
};

}  // namespace kelvora
