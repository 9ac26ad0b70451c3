#pragma once
// The find dialog "FindForm": the text to search for, letter case and the
// range of books. "Найти" asks for a search (searchRequested); the reader
// decides whether the scripture text or the commentary window's text is
// searched and answers through the calls below.
#include <QDialog>

#include "app/reader_state.h"
#include "core/search_scan.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace kelvora {

class GroupBoxEdit;
class RussianKeyboardInput;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(ReaderState& state, QWidget* parent = nullptr);
    ~FindDialog() override;

    QString searchText() const;
    void setSearchText(const QString& text);  // does not search
    GroupBoxEdit* edit() const { return searchEdit_; }
    bool matchCase() const;
    // The books chosen in the interval lists; 0 where a list has no choice.
    BookInterval interval() const;

    // The letter-case box as an opening leaves it: free (unchecked, enabled)
    // for the scripture, fixed (checked, disabled) for the commentary, whose
    // search always matches letter case.
    void setLetterCaseFixed(bool fixed);
    // After a hit in the commentary: "Найти" becomes "Найти далее".
    void showFindNext();

    // Appends the 77 book abbreviations to the list of the dialog whose name
    // equals `name` ignoring letter case; does nothing when there is none.
    void content(const QString& name);

signals:
    // The dialog opened (from hidden; not the return from being minimised).
    void opened();
    // "Найти" with a text that can be meant as a search.
    void searchRequested(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void prepareOpening();
    void requestSearch();
    void toggleInterval();

    ReaderState& state_;
    GroupBoxEdit* searchEdit_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* intervalButton_ = nullptr;
    QCheckBox* matchCaseBox_ = nullptr;
    QWidget* searchPanel_ = nullptr;
    QWidget* intervalPanel_ = nullptr;
    QGroupBox* intervalBox_ = nullptr;
    QComboBox* fromBook_ = nullptr;
    QComboBox* toBook_ = nullptr;
    RussianKeyboardInput* russianInput_ = nullptr;
};

}  // namespace kelvora
