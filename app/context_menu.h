#pragma once
// The text view's context menu "PopupMenu1" and the clipboard commands: the
// reader's commands, with the word under the caret offered to the find
// dialog and the verse under the caret offered to the clipboard. Each
// opening prepares the captions anew.
#include <QMenu>
#include <optional>
#include <string>

#include "app/reader_state.h"
#include "core/caret_scans.h"

namespace kelvora {

class BookmarkBar;
class ReaderActions;
class TextView;

class ContextMenu : public QMenu {
    Q_OBJECT
public:
    // Positions of the items whose captions and states change at each opening.
    enum Item {
        FindWord = 0, Find = 1, Goto = 3, Zakladka = 5, HideZakl = 6, Copy = 8, CopyVerse = 9, About = 11,
        SystemWideKeys = 13
    };

    ContextMenu(ReaderState& state, const ReaderActions& actions, TextView* view, const BookmarkBar& bookmarks,
                QWidget* parent);

    QAction* item(int index) const;

    // Looks at the caret and sets the captions and enabled states of the
    // bookmark, word and verse items; remembers the word for the find
    // dialog and the verse for copying. Runs as the menu opens, and before
    // the copy-verse hotkey.
    void prepareForCaret();

    // The word last offered (kept through openings that find none), the
    // prepared verse and its reference; Windows-1251.
    const CaretMenuState& caretState() const { return caret_; }
    const CaretMenu& lastPrepared() const { return last_; }

private:
    // The prepared verse with its reference ("[Ин.3:16] Ибо так ...") to the
    // clipboard. A copy uses the preparation up: the next copy needs the menu
    // prepared again.
    void copyPreparedVerse();

    ReaderState& state_;
    const ReaderActions& actions_;
    TextView* view_;
    const BookmarkBar& bookmarks_;
    CaretMenuState caret_;
    CaretMenu last_;
};

}  // namespace kelvora
