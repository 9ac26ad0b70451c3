#pragma once
// The go-to dialog "GotoForm": the reader picks a book, a chapter and a verse
// from three lists and asks for the jump (goToRequested). Created once at start-up, then only
// shown and hidden; the lists keep the last choice between showings.
#include <QDialog>
#include <string>

#include "app/reader_state.h"

class QListWidget;

namespace kelvora {

class GotoDialog : public QDialog {
    Q_OBJECT
public:
    explicit GotoDialog(ReaderState& state, QWidget* parent = nullptr);

    QListWidget* books() const { return bookList_; }
    QListWidget* chapters() const { return chapterList_; }
    QListWidget* verses() const { return verseList_; }

signals:
    // Jump to the chapter key found from startPos and the verse key within it.
    void goToRequested(const std::string& chapterKey, const std::string& verseKey, TextPosition startPos);
    // The dialog hid after a jump: the reader goes on reading at the new place.
    void jumpDone();
    // The dialog hid, after a jump or without one.
    void closed();

protected:
    // "Отмена" or Esc: hide, nothing else.
    void reject() override;

private:
    void fillLists();
    int selectedBook() const;
    // The selection of the book list changed: chapters of that book, verses
    // of its chapter 1, both at their first item.
    void showChaptersOfBook();
    // The selection of the chapter list changed: verses of that chapter.
    void showVersesOfChapter();
    // OK, Enter or a double click on a list: jump to the choice and hide.
    void goToChoice();

    ReaderState& state_;
    QListWidget* bookList_ = nullptr;
    QListWidget* chapterList_ = nullptr;
    QListWidget* verseList_ = nullptr;
};

}  // namespace kelvora
