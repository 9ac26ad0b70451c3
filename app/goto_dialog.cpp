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

#include "app/main_window.h"
#include "app/text_view.h"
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
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    // The captions carry trailing blanks that pad their sunken frames.
    staticText2_ = caption("StaticText2", QString::fromUtf8("Книга") + QString(32, ' '), this);
    staticText1_ = caption("StaticText1", QString::fromUtf8("Глава"), this);
    staticText3_ = caption("StaticText3", QString::fromUtf8("Стих") + QString(3, ' '), this);

    QFont listFont = font();
    listFont.setBold(true);
    QPalette listPalette = palette();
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
    kniga_ = list("kniga", 190);
    glava_ = list("glava", 64);
    stih_ = list("stih", 64);
    staticText2_->setFixedWidth(kniga_->width());
    staticText1_->setFixedWidth(glava_->width());
    staticText3_->setFixedWidth(stih_->width());

    go_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    go_->setObjectName("GO");
    go_->setDefault(true);
    bitBtn2_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Отмена"), this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn2_->setAutoDefault(false);
    for (QPushButton* b : {go_, bitBtn2_}) b->setFixedSize(88, 26);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(staticText2_, 0, 0);
    grid->addWidget(staticText1_, 0, 1);
    grid->addWidget(staticText3_, 0, 2);
    grid->addWidget(kniga_, 1, 0);
    grid->addWidget(glava_, 1, 1);
    grid->addWidget(stih_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(go_);
    buttons->addSpacing(16);
    buttons->addWidget(bitBtn2_);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame

    // Selection changes by mouse or keys; a click on the item already
    // selected chooses it again, as the reader expects from a click.
    connect(kniga_, &QListWidget::currentRowChanged, this, &GotoDialog::knigaClick);
    connect(kniga_, &QListWidget::itemClicked, this, &GotoDialog::knigaClick);
    connect(glava_, &QListWidget::currentRowChanged, this, &GotoDialog::glavaClick);
    connect(glava_, &QListWidget::itemClicked, this, &GotoDialog::glavaClick);
    for (QListWidget* l : {kniga_, glava_, stih_})
        connect(l, &QListWidget::itemDoubleClicked, this, &GotoDialog::goClick);
    connect(go_, &QPushButton::clicked, this, &GotoDialog::goClick);
    connect(bitBtn2_, &QPushButton::clicked, this, &GotoDialog::bitBtn2Click);

    formCreate();

    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void GotoDialog::formCreate() {
    {
        QSignalBlocker block(kniga_);
        for (const Book& b : state_.catalogue.books()) kniga_->addItem(qs(b.gotoName));
        kniga_->setCurrentRow(0);
    }
    fillNumbers(glava_, kFirstChapters);
    fillNumbers(stih_, kFirstVerses);
}

int GotoDialog::selectedBook() const {
    int row = kniga_->currentRow();
    return row < 0 ? 1 : row + 1;
}

void GotoDialog::knigaClick() {
    const BookNumber b = selectedBook();
    fillNumbers(glava_, state_.catalogue.book(b).chapterCount);
    fillNumbers(stih_, state_.catalogue.verseCount(b, 1));
}

void GotoDialog::glavaClick() {
    const int c = glava_->currentRow() + 1;
    if (c < 1) return;
    fillNumbers(stih_, state_.catalogue.verseCount(selectedBook(), c));
}

void GotoDialog::goClick() {
    const BookNumber b = selectedBook();
    const int chapter = std::max(glava_->currentRow(), 0) + 1;
    const int verse = std::max(stih_->currentRow(), 0) + 1;
    MainWindow* main = state_.mainForm;
    if (main) main->goToChapterVerse(chapterKey(chapter), verseKey(verse), state_.catalogue.book(b).startOffset);
    hide();
    // The reader goes on reading at the new place: the main window takes the keys.
    if (main && main->isVisible()) main->activateWindow();
}

void GotoDialog::bitBtn2Click() { hide(); }

void GotoDialog::reject() { bitBtn2Click(); }

}  // namespace kelvora
