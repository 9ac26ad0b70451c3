#include "app/find_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/commentary_window.h"
#include "app/found_list.h"
#include "app/group_box_edit.h"
#include "app/main_window.h"
#include "app/not_found_prompt.h"
#include "app/russian_keyboard.h"
#include "app/settings_ui.h"
#include "app/text_view.h"
#include "core/cp1251.h"

namespace kelvora {
namespace {

constexpr int kClientWidth = 338;    // at the designed button width
constexpr int kButtonLeft = 263;
constexpr int kDesignedButtonWidth = 71;
constexpr int kTopHeight = 83;       // the search controls
constexpr int kIntervalHeight = 38;  // the interval panel below them

QString u8(const char* s) { return QString::fromUtf8(s); }

QFont boldFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// True when every character of the text exists in Windows-1251, the code
// page of the scripture text; a text with any other character occurs nowhere.
bool fitsCodePage(const QString& text) {
    for (QChar ch : text)
        if (ch.unicode() != 0 && cp1251::fromUnicode(ch.unicode()) == 0) return false;
    return true;
}

bool visible(const QWidget* w) { return w && w->isVisible(); }

}  // namespace

FindDialog::FindDialog(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("FindForm");
    setWindowTitle(u8("Поиск"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFont(boldFont(11));
    move(252, 363);
    setFixedSize(kClientWidth, kTopHeight);

    p1_ = new QWidget(this);
    p1_->setObjectName("P1");
    p1_->setGeometry(0, 0, kClientWidth, kTopHeight);

    e_ = new GroupBoxEdit(p1_);
    e_->setObjectName("E");
    e_->setTitle(u8("Искать текст"));
    e_->setFont(boldFont(12));
    e_->setGeometry(5, 2, 253, GroupBoxEdit::kHeight);
    connect(e_, &GroupBoxEdit::mouseMoved, this, &FindDialog::eMouseMove);
    russianInput_ = new RussianKeyboardInput(e_->lineEdit());

    b1_ = new QPushButton(u8("Найти"), p1_);
    b1_->setObjectName("B1");
    b1_->setGeometry(263, 8, 71, 25);
    b1_->setDefault(true);
    connect(b1_, &QPushButton::clicked, this, &FindDialog::b1Click);

    b2_ = new QPushButton(u8("Отмена"), p1_);
    b2_->setObjectName("B2");
    b2_->setGeometry(263, 38, 71, 25);
    // The two buttons take the width of the longest caption B1 shows, and the
    // dialog grows by what they need beyond the designed width.
    int buttonWidth = std::max(kDesignedButtonWidth, b2_->sizeHint().width());
    for (const char* caption : {"Найти далее", "Найти"}) {
        b1_->setText(u8(caption));
        buttonWidth = std::max(buttonWidth, b1_->sizeHint().width());
    }
    const int clientWidth = kClientWidth + buttonWidth - kDesignedButtonWidth;
    b1_->setGeometry(kButtonLeft, 8, buttonWidth, 25);
    b2_->setGeometry(kButtonLeft, 38, buttonWidth, 25);
    setFixedSize(clientWidth, kTopHeight);
    p1_->setGeometry(0, 0, clientWidth, kTopHeight);
    b2_->setAutoDefault(false);
    connect(b2_, &QPushButton::clicked, this, &FindDialog::b2Click);

    cb1_ = new QCheckBox(u8("С учётом регистра"), p1_);
    cb1_->setObjectName("CB1");
    cb1_->setGeometry(9, 52, 180, 20);

    b3_ = new QPushButton(u8(">>"), p1_);
    b3_->setObjectName("B3");
    b3_->setGeometry(226, 50, 32, 22);
    b3_->setFlat(true);
    b3_->setCheckable(true);
    b3_->setAutoDefault(false);
    connect(b3_, &QPushButton::clicked, this, &FindDialog::b3Click);

    p2_ = new QWidget(this);
    p2_->setObjectName("P2");
    p2_->setGeometry(0, kTopHeight, clientWidth, kIntervalHeight);
    p2_->hide();
    gb_ = new QGroupBox(u8("Интервал поиска"), p2_);
    gb_->setObjectName("GB");
    gb_->setGeometry(4, 0, clientWidth - 8, kIntervalHeight - 2);
    gb_->hide();
    ot_ = new QComboBox(gb_);
    ot_->setObjectName("Ot_");
    ot_->setToolTip(u8("От"));
    ot_->setGeometry(8, 14, 150, 20);
    do_ = new QComboBox(gb_);
    do_->setObjectName("Do_");
    do_->setToolTip(u8("До"));
    do_->setGeometry(172, 14, 150, 20);
    for (QComboBox* list : {ot_, do_}) {
        list->setEditable(false);
        list->setMaxVisibleItems(20);
    }

    // The two lists are filled by name; the second name differs in case only.
    content(QStringLiteral("Ot_"));
    content(QStringLiteral("do_"));
    ot_->setCurrentIndex(-1);
    do_->setCurrentIndex(-1);
}

FindDialog::~FindDialog() = default;

QString FindDialog::searchText() const { return e_->text(); }

void FindDialog::setSearchText(const QString& text) { e_->setText(text); }

BookInterval FindDialog::interval() const { return {ot_->currentIndex() + 1, do_->currentIndex() + 1}; }

void FindDialog::content(const QString& name) {
    for (QComboBox* list : findChildren<QComboBox*>()) {
        if (list->objectName().compare(name, Qt::CaseInsensitive) != 0) continue;
        for (BookNumber b = 1; b <= kBookCount; ++b)
            list->addItem(qs(state_.catalogue.book(b).abbreviation));
        return;
    }
}

void FindDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the step from hidden to shown opens the dialog; the return from
    // being minimised does not.
    if (!event->spontaneous()) formShow();
}

void FindDialog::formShow() {
    russianInput_->arm();
    state_.clickPosition = 0;
    b1_->setText(u8("Найти"));
    activateWindow();
    e_->setFocus();
    const bool mainShown = visible(state_.mainForm);
    const bool commentaryShown = visible(state_.tolkovForm);
    if (mainShown && !commentaryShown) {
        cb1_->setChecked(false);
        cb1_->setEnabled(true);
    } else if (mainShown && commentaryShown) {
        // The commentary search always matches letter case.
        cb1_->setChecked(true);
        cb1_->setEnabled(false);
    }
}

void FindDialog::b2Click() { close(); }

void FindDialog::b3Click() {
    if (b3_->isChecked()) {
        setFixedSize(width(), kTopHeight + kIntervalHeight);
        p2_->show();
        gb_->show();
        b3_->setText(u8("<<"));
    } else {
        p2_->hide();
        gb_->hide();
        setFixedSize(width(), kTopHeight);
        b3_->setText(u8(">>"));
    }
}

void FindDialog::eMouseMove() { e_->setFocus(); }

bool FindDialog::commentaryChosen() const {
    if (!commentarySearch_) return false;
    const QWidget* commentary = state_.tolkovForm;
    return visible(state_.mainForm) && visible(commentary) &&
           !commentary->isMinimized();
}

void FindDialog::b1Click() {
    const QString text = e_->text();
    // Texts that cannot be meant as a search do nothing at all: shorter than
    // two characters, a chapter mark ("Гл.", "Пс."), or a leading digit.
    if (isSilentSearchStop(cp(text))) return;
    if (commentaryChosen()) findPril();
    else find();
}

void FindDialog::find() {
    FoundList* list = state_.listForm;
    list->clear();
    // The list comes up active, so that the arrow keys step through it at once.
    list->show();
    list->raise();
    list->activateWindow();

    const QString text = e_->text();
    const std::string pattern = cp(text);
    SearchResult result;
    if (fitsCodePage(text)) {
        result = ScriptureSearch::embedded().find(pattern, cb1_->isChecked(), interval());
    } else {
        result.caption = searchCaption(0);
        result.matchLength = static_cast<int>(pattern.size());
    }
    list->setResults(std::move(result.matches), result.matchLength);
    list->setWindowTitle(qs(result.caption));
    if (result.limitReached) showPlainMessage(this, qs(searchLimitMessage()));
}

void FindDialog::findPril() {
    const QString text = e_->text();
    QApplication::processEvents();
    if (!commentarySearch_(text, state_.clickPosition)) {
        state_.confirm->showConf(text);
        return;
    }
    b1_->setText(u8("Найти далее"));
    QApplication::processEvents();
}

}  // namespace kelvora
