#include "app/found_list.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "app/main_window.h"
#include "app/settings_ui.h"
#include "app/text_view.h"

namespace kelvora {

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

FoundList::FoundList(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("ListForm");
    setWindowTitle(QString::fromUtf8("Список найденных слов"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    resize(154, 348);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = new QFrame(this);
    panel1->setObjectName("Panel1");
    panel1->setFrameShape(QFrame::Box);
    panel1->setLineWidth(1);
    layout->addWidget(panel1);
    auto* inner = new QVBoxLayout(panel1);
    inner->setContentsMargins(1, 1, 1, 1);

    model_ = new FoundListModel(this);
    lb_ = new FoundListView(panel1);
    lb_->setObjectName("LB");
    lb_->setModel(model_);
    lb_->setSelectionMode(QAbstractItemView::SingleSelection);
    lb_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lb_->setUniformItemSizes(true);
    lb_->setLayoutMode(QListView::SinglePass);
    lb_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    lb_->setFont(font);
    QPalette pal = lb_->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
    lb_->setPalette(pal);
    inner->addWidget(lb_);

    // A new entry chosen by mouse or keyboard, or the chosen one pressed again.
    connect(lb_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && !lb_->takingFocus()) lbClick();
    });
    connect(lb_, &FoundListView::reselected, this, &FoundList::lbClick);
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
    if (!event->spontaneous()) formShow();
}

void FoundList::formShow() {
    // The bottom-left corner of the main window (maximised, as it starts).
    if (const QWidget* main = state_.mainForm) {
        const QRect mainFrame = main->frameGeometry();
        move(mainFrame.left(), mainFrame.height() - frameGeometry().height());
    }
}

void FoundList::lbClick() {
    const int row = lb_->currentIndex().row();
    MainWindow* main = state_.mainForm;
    if (row < 0 || row >= count() || !main) return;
    TextView* r = main->view();

    // The occurrence shown before returns to the normal look of the text.
    if (state_.highlightPosition != 0 || state_.highlightLength != 0) {
        QTextCharFormat normal;
        normal.setFontWeight(QFont::Bold);
        normal.setFontUnderline(false);
        normal.setForeground(colorFromValue(state_.textColor));
        r->formatRange(state_.highlightPosition, state_.highlightLength, normal);
    }

    const TextPosition p = matchPosition(row);
    main->showRange(p, p + matchLength_);
    QTextCharFormat found;
    found.setFontWeight(QFont::Bold);
    found.setFontUnderline(true);
    found.setForeground(QColor(255, 0, 0));
    r->formatRange(p, matchLength_, found);

    // The list keeps the focus, so that the arrow keys go on stepping.
    r->setFocus();
    lb_->setFocus();
    if (!isActiveWindow()) activateWindow();

    state_.highlightPosition = p;
    state_.highlightLength = matchLength_;
    main->locateReference();
    main->recordPlace();
}

}  // namespace kelvora
