#pragma once
// The go-to dialog: the reader picks a book, a chapter and a verse from three
// lists and the main window jumps there. Created once at start-up, then only
// shown and hidden; the lists keep the last choice between showings.
#include <QDialog>

#include "app/reader_state.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kelvora {

class GotoDialog : public QDialog {
    Q_OBJECT
public:
    explicit GotoDialog(ReaderState& state, QWidget* parent = nullptr);

    QListWidget* books() const { return kniga_; }
    QListWidget* chapters() const { return glava_; }
    QListWidget* verses() const { return stih_; }

public slots:
    // The selection of the book list changed: chapters of that book, verses
    // of its chapter 1, both at their first item.
    void knigaClick();
    // The selection of the chapter list changed: verses of that chapter.
    void glavaClick();
    // OK, Enter or a double click on a list: jump to the choice and hide.
    void goClick();
    // "Отмена" or Esc: hide, nothing else.
    void bitBtn2Click();

protected:
    void reject() override;

private:
    void formCreate();
    int selectedBook() const;

    ReaderState& state_;
    QListWidget* kniga_ = nullptr;
    QListWidget* glava_ = nullptr;
    QListWidget* stih_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QLabel* staticText3_ = nullptr;
    QPushButton* go_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
};

}  // namespace kelvora
