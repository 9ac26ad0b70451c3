#pragma once
// The bookmarks: the strip of tabs "Zakl" under the text view, its menu, the
// bookmark table and its file BibleBookmarks.dat in the working directory.
#include <QObject>

#include "app/reader_state.h"
#include "core/bookmarks.h"

class QMenu;

namespace kelvora {

class BookmarkStrip;
class ReaderActions;

class BookmarkBar : public QObject {
    Q_OBJECT
public:
    // The strip is made as a child of `parent`; the commands come from `actions`.
    BookmarkBar(ReaderState& state, const ReaderActions& actions, QWidget* parent);

    BookmarkStrip* strip() const { return strip_; }
    const BookmarkTable& bookmarks() const { return bookmarks_; }
    bool shown() const;
    // What the toggle command says now: "Скрыть закладки" or "Показать закладки".
    QString toggleCaption() const;

    // Reads the file: one tab per bookmark, none selected; the strip stays as it is.
    void load(TextPosition textLength);
    // True when the file exists but could not be read: it is left alone for the run.
    bool keptUnread() const { return savePolicy_ == SavePolicy::Keep; }
    // Writes the file whole; false (after its message) when it cannot be written.
    bool save();

signals:
    // The reader chose a bookmark: show the text from..to and locate.
    void jumpRequested(TextPosition from, TextPosition to);

private:
    void toggle();
    void addAtClick();  // a bookmark at the last click in the text
    void deleteSelected();
    void jumpToSelected();

    ReaderState& state_;
    BookmarkStrip* strip_ = nullptr;
    QMenu* menu_ = nullptr;
    BookmarkTable bookmarks_;
    SavePolicy savePolicy_ = SavePolicy::Replace;  // what loading decided for the save
};

}  // namespace kelvora
