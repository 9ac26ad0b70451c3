#pragma once
// The text view's context menu "PopupMenu1": the reader's commands, with the
// word under the caret offered to the find dialog and the verse under the
// caret offered to the clipboard. Each opening prepares the captions anew.
#include <QMenu>
#include <optional>
#include <string>

#include "core/caret_scans.h"

namespace kelvora {

class ContextMenu : public QMenu {
    Q_OBJECT
public:
    // Positions of the items whose captions and states change at each opening.
    enum Item { FindWord = 0, Find = 1, Goto = 3, Zakladka = 5, HideZakl = 6, Copy = 8, CopyVerse = 9, About = 11 };

    explicit ContextMenu(QWidget* parent = nullptr);

    QAction* item(int index) const;

    // Looks at the caret and sets the captions and enabled states of the
    // bookmark, word and verse items; remembers the verse for copying.
    const CaretMenu& prepare(std::string_view text, TextPosition caret, bool bookmarksShown,
                             std::string_view chapterPanel, std::string_view versePanel, const Reference& saved);

    // The clipboard text of the prepared verse ("[Ин.3:16] Ибо так ..."),
    // Windows-1251; none when no verse is prepared. A copy uses the
    // preparation up: the next copy needs the menu prepared again.
    std::optional<std::string> takeVerseCopy() { return state_.copyVerse(); }

    // The word last offered (kept through openings that find none), the
    // prepared verse and its reference; Windows-1251.
    const CaretMenuState& caretState() const { return state_; }
    const CaretMenu& lastPrepared() const { return last_; }

private:
    CaretMenuState state_;
    CaretMenu last_;
};

}  // namespace kelvora
