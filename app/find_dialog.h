#pragma once
// The find dialog: the text to search for, letter case and the range of
// books. It searches the scripture text and lists every occurrence in the
// found-words window; while the commentary window is open and not minimised
// it searches the commentary text instead, one occurrence at a time.
#include <QDialog>
#include <functional>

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
    // Searches the commentary window's text for `text`, letter case exact,
    // forward from the end of its view's selection, or from
    // `startWithoutSelection` when nothing is selected there. On a hit it
    // selects the occurrence, scrolls it into view, focuses its view and
    // returns true; false when nothing more is found.
    using CommentarySearch = std::function<bool(const QString& text, TextPosition startWithoutSelection)>;

    explicit FindDialog(ReaderState& state, QWidget* parent = nullptr);
    ~FindDialog() override;

    QString searchText() const;
    void setSearchText(const QString& text);  // does not search
    GroupBoxEdit* edit() const { return e_; }
    // The books chosen in the interval lists; 0 where a list has no choice.
    BookInterval interval() const;

    // The commentary window installs its search here. While none is
    // installed, or the commentary window is hidden or minimised, Найти
    // searches the scripture text.
    void setCommentarySearch(CommentarySearch search) { commentarySearch_ = std::move(search); }

    // Appends the 77 book abbreviations to the list of the dialog whose name
    // equals `name` ignoring letter case; does nothing when there is none.
    void content(const QString& name);

public slots:
    void b1Click();
    void b2Click();
    void b3Click();
    void eMouseMove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    bool commentaryChosen() const;
    void find();
    void findPril();

    ReaderState& state_;
    GroupBoxEdit* e_ = nullptr;
    QPushButton* b1_ = nullptr;
    QPushButton* b2_ = nullptr;
    QPushButton* b3_ = nullptr;
    QCheckBox* cb1_ = nullptr;
    QWidget* p1_ = nullptr;
    QWidget* p2_ = nullptr;
    QGroupBox* gb_ = nullptr;
    QComboBox* ot_ = nullptr;
    QComboBox* do_ = nullptr;
    RussianKeyboardInput* russianInput_ = nullptr;
    CommentarySearch commentarySearch_;
};

}  // namespace kelvora
