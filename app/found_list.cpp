#include "app/found_list.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "app/look.h"
#include "app/qt_text.h"
#include "app/settings_ui.h"
#include "core/cp1251.h"

namespace kelvora {
namespace {

constexpr int kDesignedWidth = 154;
// The title bar's width beside its caption: the icon, three buttons, margins.
constexpr int kTitleBarExtras = 110;

// True when every character of the text exists in Windows-1251, the code
// page of the scripture text; a text with any other character occurs nowhere.
bool fitsCodePage(const QString& text) {
    for (QChar ch : text)
        if (ch.unicode() != 0 && cp1251::fromUnicode(ch.unicode()) == 0) return false;
    return true;
}

}  // namespace

int FoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(matches_.size());
}

QVariant FoundListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return qs(matches_[static_cast<size_t>(index.row())].entry);
    if (role == Qt::SizeHintRole) return QSize(0, FoundList::kItemHeight);
    return {};
}

void FoundListModel::setMatches(std::vector<SearchMatch> matches) {
    beginResetModel();
    matches_ = std::move(matches);
    endResetModel();
}

void FoundListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    QListView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid() && at == before && currentIndex() == before)
        emit reselected();
}

void FoundListView::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    takingFocus_ = true;
    QListView::focusInEvent(event);
    takingFocus_ = false;
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

FoundList::FoundList(QWidget* parent) : QDialog(parent) {
    setObjectName("ListForm");
    setWindowTitle(QString::fromUtf8("Список найденных слов"));
    setWindowFlags(look::kToolWindowFlags);
    setModal(false);
    resize(kDesignedWidth, 348);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName("Panel1");
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    layout->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);

    model_ = new FoundListModel(this);
    list_ = new FoundListView(frame);
    list_->setObjectName("LB");
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setLayoutMode(QListView::SinglePass);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFont(look::sansFont(11));
    look::setRoleColor(list_, QPalette::Base, look::lightBackground());
    inner->addWidget(list_);

    // A new entry chosen by mouse or keyboard, or the chosen one pressed again.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && !list_->takingFocus()) chooseCurrentEntry();
    });
    connect(list_, &FoundListView::reselected, this, &FoundList::chooseCurrentEntry);
}

void FoundList::search(const QString& text, bool matchCase, BookInterval interval) {
    clear();

    const std::string pattern = cp(text);
    SearchResult result;
    if (fitsCodePage(text)) {
        result = ScriptureSearch::embedded().find(pattern, matchCase, interval);
    } else {
        result.caption = searchCaption(0);
        result.matchLength = static_cast<int>(pattern.size());
    }
    setResults(std::move(result.matches), result.matchLength);
    setWindowTitle(qs(result.caption));
    fitWidthToCaption();
    // The list comes up active, so that the arrow keys step through it at once.
    look::present(this);
    if (result.limitReached) showPlainMessage(this, qs(searchLimitMessage()));
}

void FoundList::fitWidthToCaption() {
    // The title bar shows the caption between the window's icon and its
    // buttons, in a bold face on most desktops.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    resize(std::max(kDesignedWidth, needed), height());
}

void FoundList::clear() { setResults({}, matchLength_); }

void FoundList::setResults(std::vector<SearchMatch> matches, int matchLength) {
    model_->setMatches(std::move(matches));
    matchLength_ = matchLength;
}

QString FoundList::entry(int row) const { return qs(model_->matches().at(static_cast<size_t>(row)).entry); }

TextPosition FoundList::matchPosition(int row) const { return model_->matches().at(static_cast<size_t>(row)).position; }

void FoundList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) emit opened();
}

void FoundList::chooseCurrentEntry() {
    const int row = list_->currentIndex().row();
    if (row < 0 || row >= count()) return;
    emit occurrenceChosen(matchPosition(row), matchLength_);
    // The list keeps the focus, so that the arrow keys go on stepping.
    list_->setFocus();
    if (!isActiveWindow()) activateWindow();
}

}  // namespace kelvora
