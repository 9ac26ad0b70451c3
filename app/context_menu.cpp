/*
 * Builds the text view's context menu from the reader's shared actions, and refreshes the captions
 * and enabled states of the word, bookmark and verse items from the caret each time it opens. The
 * caret scan leaves its summary in last_ and the verse ready for copying in caret_, so
 * copyPreparedVerse has something to copy only after prepareForCaret has run. The menu pops up
 * wherever the text view reports a context request.
 */
#include "app/context_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "app/bookmark_bar.h"
#include "app/reader_actions.h"
#include "app/text_view.h"

namespace kelvora {

ContextMenu::ContextMenu(ReaderState& state, const ReaderActions& actions, TextView* view,
                         const BookmarkBar& bookmarks, QWidget* parent)
    : QMenu(parent), state_(state), actions_(actions), view_(view), bookmarks_(bookmarks) {
    setObjectName("PopupMenu1");
    // Separators take menu positions too, so they are what land the items on the Item indices:
    // findWord 0, find 1, goTo 3, setBookmark 5, toggleBookmarks 6, copy 8, copyVerse 9, about 11,
    // systemWideKeys 13. Adding or removing one shifts every later index.
    auto separator = [this](const char* name) { addSeparator()->setObjectName(QString::fromLatin1(name)); };
    addAction(actions.findWord);
    addAction(actions.find);
    separator("N6");
    addAction(actions.goTo);
    separator("N7");
    addAction(actions.setBookmark);
    addAction(actions.toggleBookmarks);
    separator("N8");
    addAction(actions.copy);
    addAction(actions.copyVerse);
    separator("N9");
    addAction(actions.about);
    separator("SystemWideKeysSeparator");
    addAction(actions.systemWideKeys);

    connect(this, &QMenu::aboutToShow, this, &ContextMenu::prepareForCaret);
    connect(view, &TextView::contextMenuRequested, this, [this](const QPoint& at) { popup(at); });
    connect(actions.copy, &QAction::triggered, view, &TextView::copy);
    connect(actions.copyVerse, &QAction::triggered, this, &ContextMenu::copyPreparedVerse);
}

// An index outside the menu's actions gives a null pointer rather than failing.
QAction* ContextMenu::item(int index) const { return actions().value(index); }

void ContextMenu::prepareForCaret() {
    // With no text loaded, the captions, enabled states and last_ keep whatever the previous
    // opening left.
    if (!state_.text) return;
    last_ = caret_.prepare(state_.text->bytes(), view_->selectionStart(), bookmarks_.shown(),
                           state_.shownPlace.kind(), state_.locator.saved);
    // An opening that finds no word keeps the earlier word for the find dialog.
    if (last_.word) state_.wordAtCaret = *last_.word;
    actions_.toggleBookmarks->setText(qs(last_.bookmarksCaption));
    actions_.findWord->setEnabled(last_.findWordEnabled);
    actions_.findWord->setText(qs(last_.findWordCaption));
    actions_.copyVerse->setEnabled(last_.copyVerseEnabled);
    actions_.copyVerse->setText(qs(last_.copyVerseCaption));
}

void ContextMenu::copyPreparedVerse() {
    // Nothing reaches the clipboard when the caret scan has no verse ready.
    if (std::optional<std::string> clip = caret_.copyVerse()) QGuiApplication::clipboard()->setText(qs(*clip));
}

}  // namespace kelvora
