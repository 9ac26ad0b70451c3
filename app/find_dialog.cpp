#include "app/find_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/group_box_edit.h"
#include "app/look.h"
#include "app/qt_text.h"
#include "platform/russian_keyboard.h"

namespace kelvora {
namespace {

constexpr int kClientWidth = 338;    // at the designed button width
constexpr int kButtonLeft = 263;
constexpr int kDesignedButtonWidth = 71;
constexpr int kTopHeight = 83;       // the search controls
constexpr int kIntervalHeight = 38;  // the interval panel below them

QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

FindDialog::FindDialog(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("FindForm");
    setWindowTitle(u8("Поиск"));
    setWindowFlags(look::kToolWindowFlags);
    setModal(false);
    setFont(look::sansFont(11, true));
    move(252, 363);
    setFixedSize(kClientWidth, kTopHeight);

    searchPanel_ = new QWidget(this);
    searchPanel_->setObjectName("P1");
    searchPanel_->setGeometry(0, 0, kClientWidth, kTopHeight);

    searchEdit_ = new GroupBoxEdit(searchPanel_);
    searchEdit_->setObjectName("E");
    searchEdit_->setTitle(u8("Искать текст"));
    searchEdit_->setFont(look::sansFont(12, true));
    searchEdit_->setGeometry(5, 2, 253, GroupBoxEdit::kHeight);
    // The pointer over the frame puts the caret into the field.
    connect(searchEdit_, &GroupBoxEdit::mouseMoved, searchEdit_, [this] { searchEdit_->setFocus(); });
    russianInput_ = new RussianKeyboardInput(searchEdit_->lineEdit());

    findButton_ = new QPushButton(u8("Найти"), searchPanel_);
    findButton_->setObjectName("B1");
    findButton_->setGeometry(263, 8, 71, 25);
    findButton_->setDefault(true);
    connect(findButton_, &QPushButton::clicked, this, &FindDialog::requestSearch);
    // Enter in the field searches by itself, whatever the platform theme
    // makes of the default button (see keyPressEvent).
    connect(searchEdit_->lineEdit(), &QLineEdit::returnPressed, this, &FindDialog::requestSearch);

    cancelButton_ = new QPushButton(u8("Отмена"), searchPanel_);
    cancelButton_->setObjectName("B2");
    // The two buttons take the width of the longest caption B1 shows, and the
    // dialog grows by what they need beyond the designed width.
    int buttonWidth = std::max(kDesignedButtonWidth, cancelButton_->sizeHint().width());
    for (const char* caption : {"Найти далее", "Найти"}) {
        findButton_->setText(u8(caption));
        buttonWidth = std::max(buttonWidth, findButton_->sizeHint().width());
    }
    const int clientWidth = kClientWidth + buttonWidth - kDesignedButtonWidth;
    findButton_->setGeometry(kButtonLeft, 8, buttonWidth, 25);
    cancelButton_->setGeometry(kButtonLeft, 38, buttonWidth, 25);
    setFixedSize(clientWidth, kTopHeight);
    searchPanel_->setGeometry(0, 0, clientWidth, kTopHeight);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    matchCaseBox_ = new QCheckBox(u8("С учётом регистра"), searchPanel_);
    matchCaseBox_->setObjectName("CB1");
    matchCaseBox_->setGeometry(9, 52, 180, 20);

    intervalButton_ = new QPushButton(u8(">>"), searchPanel_);
    intervalButton_->setObjectName("B3");
    intervalButton_->setGeometry(226, 50, 32, 22);
    intervalButton_->setFlat(true);
    intervalButton_->setCheckable(true);
    intervalButton_->setAutoDefault(false);
    connect(intervalButton_, &QPushButton::clicked, this, &FindDialog::toggleInterval);

    intervalPanel_ = new QWidget(this);
    intervalPanel_->setObjectName("P2");
    intervalPanel_->setGeometry(0, kTopHeight, clientWidth, kIntervalHeight);
    intervalPanel_->hide();
    intervalBox_ = new QGroupBox(u8("Интервал поиска"), intervalPanel_);
    intervalBox_->setObjectName("GB");
    intervalBox_->setGeometry(4, 0, clientWidth - 8, kIntervalHeight - 2);
    intervalBox_->hide();
    fromBook_ = new QComboBox(intervalBox_);
    fromBook_->setObjectName("Ot_");
    fromBook_->setToolTip(u8("От"));
    fromBook_->setGeometry(8, 14, 150, 20);
    toBook_ = new QComboBox(intervalBox_);
    toBook_->setObjectName("Do_");
    toBook_->setToolTip(u8("До"));
    toBook_->setGeometry(172, 14, 150, 20);
    for (QComboBox* list : {fromBook_, toBook_}) {
        list->setEditable(false);
        list->setMaxVisibleItems(20);
    }

    // The two lists are filled by name; the second name differs in case only.
    content(QStringLiteral("Ot_"));
    content(QStringLiteral("do_"));
    fromBook_->setCurrentIndex(-1);
    toBook_->setCurrentIndex(-1);
}

FindDialog::~FindDialog() = default;

QString FindDialog::searchText() const { return searchEdit_->text(); }

void FindDialog::setSearchText(const QString& text) { searchEdit_->setText(text); }

bool FindDialog::matchCase() const { return matchCaseBox_->isChecked(); }

BookInterval FindDialog::interval() const { return {fromBook_->currentIndex() + 1, toBook_->currentIndex() + 1}; }

void FindDialog::content(const QString& name) {
    for (QComboBox* list : findChildren<QComboBox*>()) {
        if (list->objectName().compare(name, Qt::CaseInsensitive) != 0) continue;
        for (BookNumber b = 1; b <= kBookCount; ++b) list->addItem(qs(state_.catalogue.book(b).abbreviation));
        return;
    }
}

void FindDialog::setLetterCaseFixed(bool fixed) {
    matchCaseBox_->setChecked(fixed);
    matchCaseBox_->setEnabled(!fixed);
}

void FindDialog::showFindNext() { findButton_->setText(u8("Найти далее")); }

void FindDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the step from hidden to shown opens the dialog; the return from
    // being minimised does not.
    if (!event->spontaneous()) prepareOpening();
}

void FindDialog::keyPressEvent(QKeyEvent* event) {
    // Enter from the field has searched already; the default button must not
    // search a second time.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == searchEdit_->lineEdit()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FindDialog::prepareOpening() {
    russianInput_->arm();
    state_.clickPosition = 0;
    findButton_->setText(u8("Найти"));
    activateWindow();
    searchEdit_->setFocus();
    emit opened();
}

void FindDialog::toggleInterval() {
    const bool open = intervalButton_->isChecked();
    intervalPanel_->setVisible(open);
    intervalBox_->setVisible(open);
    setFixedSize(width(), open ? kTopHeight + kIntervalHeight : kTopHeight);
    intervalButton_->setText(u8(open ? "<<" : ">>"));
}

void FindDialog::requestSearch() {
    const QString text = searchEdit_->text();
    // Texts that cannot be meant as a search do nothing at all: shorter than
    // two characters, a chapter mark ("Гл.", "Пс."), or a leading digit.
    if (isSilentSearchStop(cp(text))) return;
    emit searchRequested(text);
}

}  // namespace kelvora
