/*
 * Ties the bookmark table to its strip of tabs, so that tab i always stands for record i: adding
 * appends to both, deleting removes the same index from both, and loading rebuilds every tab from
 * the table. The constructor builds the hidden strip and its context menu, and wires the reader's
 * commands to toggling, adding and deleting. A jump is not made here but asked for through
 * jumpRequested. load() remembers the save policy that reading the file chose, and save() writes
 * with that policy and reports any failure or backup by a message.
 */
#include "app/bookmark_bar.h"

#include <QAction>
#include <QMenu>

#include "app/bookmark_strip.h"
#include "app/qt_text.h"
#include "app/reader_actions.h"
#include "app/settings_ui.h"
#include "core/atomic_file.h"

namespace kelvora {
namespace {

const char* const kBookmarksFile = "BibleBookmarks.dat";
const char* const kHideBookmarks = "Скрыть закладки";
const char* const kShowBookmarks = "Показать закладки";
const char* const kSelectBookmarkFirst = "Необходимо прежде выбрать закладку";
const char* const kTooManyBookmarks = "Нельзя установить больше 150 закладок. Удалите ненужную закладку.";
const char* const kCannotWriteBookmarks = "Не удается записать информацию о закладках";
const char* const kBookmarksBackedUp =
    "В файле %1 было больше, чем программа может сохранить. Прежний файл сохранен как %2.";

}  // namespace

BookmarkBar::BookmarkBar(ReaderState& state, const ReaderActions& actions, QWidget* parent)
    : QObject(parent), state_(state) {
    // The strip is a child of the same widget as this object, and it stays hidden until the toggle
    // command or a new bookmark shows it.
    strip_ = new BookmarkStrip(parent);
    strip_->setObjectName("Zakl");
    strip_->setFixedHeight(24);
    strip_->setShape(QTabBar::RoundedSouth);
    strip_->setDrawBase(false);
    strip_->setExpanding(false);
    strip_->hide();

    menu_ = new QMenu(strip_);
    menu_->setObjectName("PopupMenu2");
    menu_->addAction(actions.deleteBookmark);
    strip_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the press point mapped to the screen; its delete command acts on the
    // selected tab, not on the tab under the pointer.
    connect(strip_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->popup(strip_->mapToGlobal(pos)); });

    connect(actions.toggleBookmarks, &QAction::triggered, this, &BookmarkBar::toggle);
    connect(actions.setBookmark, &QAction::triggered, this, &BookmarkBar::addAtClick);
    connect(actions.deleteBookmark, &QAction::triggered, this, &BookmarkBar::deleteSelected);
    // With two tabs or more a change of tab jumps; a single tab jumps on any
    // press but the right button's, which opens the menu.
    connect(strip_, &BookmarkStrip::userChangedTab, this, [this] {
        if (strip_->count() >= 2) jumpToSelected();
    });
    connect(strip_, &BookmarkStrip::mousePressed, this, [this](Qt::MouseButton button) {
        if (button != Qt::RightButton && strip_->count() == 1) jumpToSelected();
    });
}

bool BookmarkBar::shown() const { return !strip_->isHidden(); }

QString BookmarkBar::toggleCaption() const { return QString::fromUtf8(shown() ? kHideBookmarks : kShowBookmarks); }

void BookmarkBar::toggle() { strip_->setVisible(!shown()); }

void BookmarkBar::addAtClick() {
    // The strip is shown even when the table is full, so the reader sees the bookmarks that the
    // message asks them to prune.
    strip_->show();
    if (bookmarks_.full()) {
        showPlainMessage(strip_->window(), QString::fromUtf8(kTooManyBookmarks));
        return;
    }
    // The bookmark marks the last click in the text, while its caption describes the current place
    // and whether that place is on a title line.
    const std::string caption = bookmarkCaption(state_.locator.current, state_.shownPlace.onTitleLine());
    bookmarks_.add(state_.clickPosition, caption);
    strip_->appendTab(qs(caption));
    // Selecting through selectTab does not count as the user's choice, so adding a bookmark never
    // also jumps to it.
    strip_->selectTab(bookmarks_.count() - 1);
}

void BookmarkBar::jumpToSelected() {
    const int tab = strip_->selectedTab();
    // -1 (no tab selected) and any tab beyond the table's records both end the call without a
    // jump.
    if (tab < 0 || tab >= bookmarks_.count()) return;
    const TextPosition p = bookmarks_.at(tab).position;
    // The range is one character from the mark, cut short at the end of the text: with a length of
    // 1000, p=999 gives 999..1000, and p=1000 gives 1000..1000; with no text, from equals to.
    const TextPosition length = state_.text ? state_.text->size() : 0;
    emit jumpRequested(p, p < length ? p + 1 : p);
}

void BookmarkBar::deleteSelected() {
    const int tab = strip_->selectedTab();
    if (tab < 0) {
        showPlainMessage(strip_->window(), QString::fromUtf8(kSelectBookmarkFirst));
        return;
    }
    // After this the strip has no tab selected, so a second delete at once shows the message.
    bookmarks_.remove(tab);
    strip_->deleteTab(tab);
}

void BookmarkBar::load(TextPosition textLength) {
    BookmarkLoad loaded = loadBookmarks(kBookmarksFile, textLength);
    // The policy is kept for save(), so that a file that could not be read is treated there as
    // loading decided.
    savePolicy_ = loaded.savePolicy();
    bookmarks_ = std::move(loaded.table);
    strip_->clearTabs();
    for (const BookmarkRecord& b : bookmarks_.records()) strip_->appendTab(qs(b.caption));
    // Loading leaves no tab selected, so the first press on any tab counts as a choice and jumps.
    strip_->selectTab(-1);
}

bool BookmarkBar::save() {
    const WriteResult written = saveBookmarks(kBookmarksFile, bookmarks_, savePolicy_);
    if (!written) {
        showPlainMessage(strip_->window(), QString::fromUtf8(kCannotWriteBookmarks));
        return false;
    }
    // The message names the bookmark file and the backup path that backupPath derives from it.
    if (written.backedUp)
        showPlainMessage(strip_->window(), QString::fromUtf8(kBookmarksBackedUp)
                                               .arg(kBookmarksFile, QString::fromStdString(backupPath(kBookmarksFile).string())));
    return true;
}

}  // namespace kelvora
