#pragma once
// The found-words window "ListForm": searches the scripture text and lists
// the occurrences as references, one line per occurrence, in text order.
// Selecting a line (mouse or arrow keys) asks for the occurrence to be shown
// (occurrenceChosen); the list keeps the keyboard for the next step.
#include <QAbstractListModel>
#include <QDialog>
#include <QListView>
#include <vector>

#include "core/search_scan.h"

namespace kelvora {

// The list's lines over the search result, made into text only when drawn,
// so that tens of thousands of entries fill the list at once.
class FoundListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setMatches(std::vector<SearchMatch> matches);
    const std::vector<SearchMatch>& matches() const { return matches_; }

private:
    std::vector<SearchMatch> matches_;
};

// The list view: a press on the entry already selected selects it again,
// and gaining the focus chooses nothing (the first arrow key chooses the
// first entry).
class FoundListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    // True while the view is taking the focus; a current entry set then is
    // not the user's choice.
    bool takingFocus() const { return takingFocus_; }

signals:
    void reselected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool takingFocus_ = false;
};

class FoundList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 13;

    explicit FoundList(QWidget* parent = nullptr);

    // Searches the scripture text and lists what it finds, the window shown
    // and active; the caption counts the occurrences.
    void search(const QString& text, bool matchCase, BookInterval interval);
    // Empties the list (the caption stays until the search sets it).
    void clear();
    // Lists the occurrences of a search; each is highlighted over
    // `matchLength` characters when chosen.
    void setResults(std::vector<SearchMatch> matches, int matchLength);

    int count() const { return model_->rowCount(); }
    QString entry(int row) const;
    TextPosition matchPosition(int row) const;
    int matchLength() const { return matchLength_; }
    QListView* list() const { return list_; }

signals:
    // The window opened (from hidden).
    void opened();
    // The reader chose an entry: show the occurrence, highlighted, locate and record it.
    void occurrenceChosen(TextPosition position, TextPosition length);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseCurrentEntry();
    // Wide enough for the caption, never narrower than designed.
    void fitWidthToCaption();

    FoundListModel* model_ = nullptr;
    FoundListView* list_ = nullptr;
    int matchLength_ = 0;
};

}  // namespace kelvora
