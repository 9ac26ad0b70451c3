/*
 * Builds the "Перейти к ..." tool dialog from three lists (book, chapter, verse), with every count
 * taken from state_.catalogue. Choosing a book refills the chapters and the verses of its first
 * chapter, and choosing a chapter refills the verses. OK or a double-click turns the selected rows
 * into chapter and verse keys plus the book's start offset and emits goToRequested, then hides and
 * emits jumpDone and closed. Cancel only hides and emits closed. List rows are zero-based, while
 * book, chapter and verse numbers are one-based.
 */
#include "app/goto_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include "app/qt_text.h"
#include "core/goto_keys.h"

namespace kelvora {
namespace {

// The lists open on Genesis 1: its chapter count and the verse count of its
// first chapter.
constexpr int kFirstChapters = 50;
constexpr int kFirstVerses = 31;

// Fills a list with "1" to "n" and selects the first item, without handing
// the intermediate selections to the list's handlers.
void fillNumbers(QListWidget* list, int n) {
    QSignalBlocker block(list);
    list->clear();
    QStringList items;
    items.reserve(n);
    for (int i = 1; i <= n; ++i) items << QString::number(i);
    list->addItems(items);
    // With n of 0 the list stays empty and its current row stays -1.
    if (n > 0) list->setCurrentRow(0);
}

QLabel* caption(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

}  // namespace

GotoDialog::GotoDialog(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("GotoForm");
    setWindowTitle(QString::fromUtf8("Перейти к ..."));
    setWindowFlag(Qt::Tool);  // a tool window of the main window
    setModal(false);

    // The captions carry trailing blanks that pad their sunken frames.
    QLabel* bookCaption = caption("StaticText2", QString::fromUtf8("Книга") + QString(32, ' '), this);
    QLabel* chapterCaption = caption("StaticText1", QString::fromUtf8("Глава"), this);
    QLabel* verseCaption = caption("StaticText3", QString::fromUtf8("Стих") + QString(3, ' '), this);

    QFont listFont = font();
    listFont.setBold(true);
    QPalette listPalette = palette();
    // The lists take the application's tooltip colours for their background and text.
    listPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    listPalette.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    auto list = [&](const char* name, int width) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setFont(listFont);
        l->setPalette(listPalette);
        l->setFixedSize(width, 220);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return l;
    };
    bookList_ = list("kniga", 190);
    chapterList_ = list("glava", 64);
    verseList_ = list("stih", 64);
    // Each caption matches its list's width, so the captions line up over their columns.
    bookCaption->setFixedWidth(bookList_->width());
    chapterCaption->setFixedWidth(chapterList_->width());
    verseCaption->setFixedWidth(verseList_->width());

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    ok->setObjectName("GO");
    ok->setDefault(true);
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Отмена"), this);
    cancel->setObjectName("BitBtn2");
    cancel->setAutoDefault(false);
    for (QPushButton* b : {ok, cancel}) b->setFixedSize(88, 26);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(bookCaption, 0, 0);
    grid->addWidget(chapterCaption, 0, 1);
    grid->addWidget(verseCaption, 0, 2);
    grid->addWidget(bookList_, 1, 0);
    grid->addWidget(chapterList_, 1, 1);
    grid->addWidget(verseList_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addSpacing(16);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame

    // Selection changes by mouse or keys; a click on the item already
    // selected chooses it again, as the reader expects from a click.
    connect(bookList_, &QListWidget::currentRowChanged, this, &GotoDialog::showChaptersOfBook);
    // Clicking the book already selected sends chapters and verses back to chapter 1, because
    // showChaptersOfBook refills both lists.
    connect(bookList_, &QListWidget::itemClicked, this, &GotoDialog::showChaptersOfBook);
    connect(chapterList_, &QListWidget::currentRowChanged, this, &GotoDialog::showVersesOfChapter);
    connect(chapterList_, &QListWidget::itemClicked, this, &GotoDialog::showVersesOfChapter);
    for (QListWidget* l : {bookList_, chapterList_, verseList_})
        connect(l, &QListWidget::itemDoubleClicked, this, &GotoDialog::goToChoice);
    connect(ok, &QPushButton::clicked, this, &GotoDialog::goToChoice);
    connect(cancel, &QPushButton::clicked, this, &GotoDialog::reject);

    // The lists are filled before adjustSize, and the size comes from the lists' and buttons'
    // fixed sizes under the grid's fixed-size constraint.
    fillLists();

    adjustSize();
    // Without a primary screen the dialog keeps its default position.
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // Puts the dialog's centre on the available area's centre. For example, an area 1920x1040
        // at the origin has centre (959,519), and a dialog 360x300 has rect centre (179,149), so
        // the dialog moves to (780,370).
        move(area.center() - rect().center());
    }
}

void GotoDialog::fillLists() {
    {
        // Blocking signals here keeps the first row's change from calling showChaptersOfBook. The
        // chapter and verse lists get the Genesis constants below instead.
        QSignalBlocker block(bookList_);
        // Rows follow the catalogue's book order, so row r is book r+1.
        for (const Book& b : state_.catalogue.books()) bookList_->addItem(qs(b.gotoName));
        bookList_->setCurrentRow(0);
    }
    fillNumbers(chapterList_, kFirstChapters);
    fillNumbers(verseList_, kFirstVerses);
}

int GotoDialog::selectedBook() const {
    int row = bookList_->currentRow();
    // With no book selected, book 1 is assumed.
    return row < 0 ? 1 : row + 1;
}

void GotoDialog::showChaptersOfBook() {
    const BookNumber b = selectedBook();
    fillNumbers(chapterList_, state_.catalogue.book(b).chapterCount);
    fillNumbers(verseList_, state_.catalogue.verseCount(b, 1));
}

void GotoDialog::showVersesOfChapter() {
    // A chapter list without a current row gives 0, and the verse list is then left as it is.
    const int c = chapterList_->currentRow() + 1;
    if (c < 1) return;
    fillNumbers(verseList_, state_.catalogue.verseCount(selectedBook(), c));
}

void GotoDialog::goToChoice() {
    const BookNumber b = selectedBook();
    // A list without a current row counts as chapter 1 or verse 1.
    const int chapter = std::max(chapterList_->currentRow(), 0) + 1;
    const int verse = std::max(verseList_->currentRow(), 0) + 1;
    // goToRequested goes out while the dialog is still shown; the hide, jumpDone and closed follow
    // in that order.
    emit goToRequested(chapterKey(chapter), verseKey(verse), state_.catalogue.book(b).startOffset);
    hide();
    emit jumpDone();
    emit closed();
}

void GotoDialog::reject() {
    // Escape reaches here as well, because QDialog routes it to reject. The dialog is only hidden
    // and sets no result code.
    hide();
    emit closed();
}

}  // namespace kelvora
