/*
 * Makes the reader's commands once from one table and builds the main toolbar out of them. The
 * constructor creates one QAction per row, owned by this object, and stores it through the row's
 * pointer into the matching public member. makeToolBar reads those members, so each toolbar button
 * triggers the very action object stored there. A CommandButton follows its command's state and
 * trigger but keeps a picture of its own, and a settings button offers the two colour commands
 * through its drop-down menu.
 */
#include "app/reader_actions.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/images.h"

namespace kelvora {
namespace {

// The captions and hints are UTF-8 literals and are converted here.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A toolbar button for a command: the command's hint, state and trigger, but
// the toolbar's own picture (the menus show the command's menu picture).
class CommandButton : public QToolButton {
public:
    // The toolbar picture is loaded once and kept, so it can be put back after every change of the
    // action.
    CommandButton(QAction* action, const char* name, int picture, QWidget* parent)
        : QToolButton(parent), picture_(images::toolbarImage(picture)) {
        setObjectName(QString::fromLatin1(name));
        setDefaultAction(action);
        setIcon(picture_);
        setAutoRaise(true);
        setFixedWidth(39);
        // A click on a button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void actionEvent(QActionEvent* event) override {
        QToolButton::actionEvent(event);  // takes the action's icon along with its state
        // Without this, a command that has a menu picture, such as "О программе" with tree image
        // 4, would show that tree image on the toolbar after its next change.
        setIcon(picture_);
    }

private:
    QIcon picture_;
};

}  // namespace

ReaderActions::ReaderActions(QObject* parent) : QObject(parent) {
    // One row per command, so the nineteen commands' settings sit side by side.
    struct Row {
        QAction** action;
        const char* name;
        const char* caption;
        const char* hint;      // the toolbar's hint; nullptr: the caption
        const char* shortcut;  // shown beside the caption only
        int menuPicture;       // tree image shown in menus, -1: none
    };
    const Row rows[] = {
        {&back, "Undo", "Назад", nullptr, nullptr, -1},
        {&forward, "Redo", "Вперед", nullptr, nullptr, -1},
        {&findWord, "FindWord", "Найти слово...", nullptr, nullptr, -1},
        {&find, "Find", "Найти текст", nullptr, "Ctrl+F", -1},
        {&goTo, "Goto_", "Перейти к ...", "Перейти к стиху", "Ctrl+G", -1},
        {&previousChapter, "PreviousChapter", "предыдущая глава", nullptr, nullptr, -1},
        {&nextChapter, "NextChapter", "следующая глава", nullptr, nullptr, -1},
        {&setBookmark, "Zakladka", "Установить закладку", nullptr, nullptr, -1},
        {&toggleBookmarks, "HideZakl", "Скрыть закладки", "Закладки", nullptr, -1},
        {&deleteBookmark, "DelZakl", "Удалить закладку", nullptr, nullptr, -1},
        {&copy, "Copy_", "Копировать выделенный фрагмент в буфер", "Копировать выделенный\nфрагмент в буфер",
         "Ctrl+C", -1},
        {&copyVerse, "N11", "Копировать стих", nullptr, "Ctrl+Alt+C", -1},
        {&backgroundColour, "N3", "Цвет фона", nullptr, nullptr, -1},
        {&fontColour, "N10", "Цвет шрифта", nullptr, nullptr, -1},
        {&parallelPanel, "ParallelPanel", "Параллельные места", nullptr, nullptr, -1},
        {&about, "About", "О программе", nullptr, nullptr, 4},
        {&minimise, "N1", "Свернуть", "Свернуть или развернуть", "Ctrl+O", 5},
        {&quit, "N2", "Выйти", "Выход из программы", "Ctrl+Alt+X", 3},
        {&systemWideKeys, "SystemWideKeys", "Сочетания клавиш во всей системе", nullptr, nullptr, -1},
    };
    for (const Row& row : rows) {
        auto* a = new QAction(u8(row.caption), this);
        a->setObjectName(QString::fromLatin1(row.name));
        // "Перейти к ..." gets the hint "Перейти к стиху", while "Найти текст", which has no hint
        // of its own, shows its caption.
        a->setToolTip(u8(row.hint ? row.hint : row.caption));
        // Only "О программе", "Свернуть" and "Выйти" carry menu pictures: tree images 4, 5 and 3.
        if (row.menuPicture >= 0) a->setIcon(images::treeImage(row.menuPicture));
        if (row.shortcut) {
            // The key, such as Ctrl+G for "Перейти к ...", is parsed from its portable text form.
            a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            // Only as wide as a focused menu: never a window shortcut.
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        }
        *row.action = a;
    }
    // The table has no column for checkability, so the two switch commands are set here:
    // "Сочетания клавиш во всей системе" starts checked, "Параллельные места" unchecked.
    parallelPanel->setCheckable(true);
    systemWideKeys->setCheckable(true);
    systemWideKeys->setChecked(true);
}

QToolBar* ReaderActions::makeToolBar(QWidget* parent, QWidget* sizeBox) const {
    auto* bar = new QToolBar(parent);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setFixedHeight(27);
    // The right-click menu is blocked on the bar and is not passed on to its parent either.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Each button gets its own object name and toolbar picture number, separate from the action's
    // name and menu picture.
    auto button = [bar](QAction* action, const char* name, int picture) {
        auto* b = new CommandButton(action, name, picture, bar);
        bar->addWidget(b);
        return b;
    };
    button(back, "Undo", 11);
    button(forward, "Redo", 12);
    bar->addSeparator();
    button(find, "ToolButton1", 0);
    button(goTo, "ToolButton11", 6);
    button(previousChapter, "ToolButton2", 9);
    button(nextChapter, "ToolButton4", 10);
    bar->addSeparator();
    button(toggleBookmarks, "ToolButton6", 1);
    button(copy, "ToolButton8", 2);
    // The caller's sizeBox goes after the copy button and before the settings button.
    bar->addWidget(sizeBox);

    // "Настройки": only its menu acts.
    auto* settings = new QToolButton(bar);
    settings->setObjectName("ToolButton13");
    settings->setToolTip(u8("Настройки"));
    settings->setIcon(images::toolbarImage(5));
    settings->setAutoRaise(true);
    settings->setFocusPolicy(Qt::NoFocus);
    // The button has no action of its own, so a click only opens the menu of the two colour
    // commands.
    settings->setPopupMode(QToolButton::InstantPopup);
    settings->setFixedWidth(39 + 10);
    auto* settingsMenu = new QMenu(settings);
    settingsMenu->setObjectName("PopupMenu4");
    settingsMenu->addAction(backgroundColour);
    settingsMenu->addAction(fontColour);
    settings->setMenu(settingsMenu);
    bar->addWidget(settings);

    // Because parallelPanel is checkable, its button stays pressed while the command is checked.
    button(parallelPanel, "ParalBut", 7);
    bar->addSeparator();
    button(about, "ToolButton3", 3);
    bar->addSeparator();
    button(quit, "ToolButton5", 4);
    return bar;
}

}  // namespace kelvora
