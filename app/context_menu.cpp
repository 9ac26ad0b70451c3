#include "app/context_menu.h"

#include "app/text_view.h"

namespace kelvora {

ContextMenu::ContextMenu(QWidget* parent) : QMenu(parent) {
    setObjectName("PopupMenu1");
    struct Entry {
        const char* name;
        const char* caption;  // nullptr: a separator
        const char* shortcut;
    };
    const Entry entries[] = {
        {"FindWord", "Найти слово...", nullptr},
        {"Find", "Найти текст", "Ctrl+F"},
        {"N6", nullptr, nullptr},
        {"Goto_", "Перейти к ...", "Ctrl+G"},
        {"N7", nullptr, nullptr},
        {"Zakladka", "Установить закладку", nullptr},
        {"HideZakl", "Скрыть закладки", nullptr},
        {"N8", nullptr, nullptr},
        {"Copy_", "Копировать выделенный фрагмент в буфер", "Ctrl+C"},
        {"N11", "Копировать стих", "Ctrl+Alt+C"},
        {"N9", nullptr, nullptr},
        {"About", "О программе", nullptr},
    };
    for (const Entry& e : entries) {
        QAction* a = e.caption ? addAction(QString::fromUtf8(e.caption)) : addSeparator();
        a->setObjectName(QString::fromLatin1(e.name));
        if (e.shortcut) {
            // Shown beside the caption only. The menu belongs to no menu bar,
            // so these never act as window shortcuts: Ctrl+F, Ctrl+G and
            // Ctrl+Alt+C arrive as system-wide hotkeys and Ctrl+C is the
            // view's own copy key.
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        }
    }
}

QAction* ContextMenu::item(int index) const { return actions().value(index); }

const CaretMenu& ContextMenu::prepare(std::string_view text, TextPosition caret, bool bookmarksShown,
                                      std::string_view chapterPanel, std::string_view versePanel,
                                      const Reference& saved) {
    last_ = state_.prepare(text, caret, bookmarksShown, chapterPanel, versePanel, saved);
    item(HideZakl)->setText(qs(last_.bookmarksCaption));
    item(FindWord)->setEnabled(last_.findWordEnabled);
    item(FindWord)->setText(qs(last_.findWordCaption));
    item(CopyVerse)->setEnabled(last_.copyVerseEnabled);
    item(CopyVerse)->setText(qs(last_.copyVerseCaption));
    return last_;
}

}  // namespace kelvora
