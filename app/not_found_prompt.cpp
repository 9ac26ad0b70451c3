/*
 * A non-modal, stay-on-top window that tells the reader a search text was not found and asks
 * whether to go on. The constructor lays out a fixed 301 by 80 panel with a bold label and the
 * buttons "Да" and "Нет". showConf fills the label and brings the window forward; "Да" only closes
 * it, while "Нет" also closes the find form held in the shared reader state.
 */
#include "app/not_found_prompt.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "app/find_dialog.h"

namespace kelvora {

NotFoundPrompt::NotFoundPrompt(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("Confirm");
    setWindowTitle(QString::fromUtf8("Продолжить диалог?"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    move(250, 284);
    setFixedSize(301, 80);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(0, 0, 301, 80);

    question_ = new QLabel(panel1);
    question_->setObjectName("Question");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    question_->setFont(font);
    question_->setTextFormat(Qt::PlainText);
    question_->move(36, 8);

    button1_ = new QPushButton(QString::fromUtf8("Да"), panel1);
    button1_->setObjectName("Button1");
    button1_->setGeometry(56, 40, 75, 25);
    connect(button1_, &QPushButton::clicked, this, &NotFoundPrompt::button1Click);
    button2_ = new QPushButton(QString::fromUtf8("Нет"), panel1);
    button2_->setObjectName("Button2");
    button2_->setGeometry(154, 40, 75, 25);
    connect(button2_, &QPushButton::clicked, this, &NotFoundPrompt::button2Click);
    setTabOrder(button1_, button2_);
}

QString NotFoundPrompt::question() const { return question_->text(); }

void NotFoundPrompt::showConf(const QString& text) {
    // The closing quote after the full stop is part of the prompt's wording.
    // A search text too long for the window is shortened inside its quotes,
    // so that the end of the sentence stays in sight.
    const QString before = QString::fromUtf8("Текст \""), after = QString::fromUtf8("\" не найден.\"");
    const QFontMetrics metrics(question_->font());
    // The space left for the search text is the window width less the label's left edge at 36, an
    // 8 px right margin and the width of the fixed wording. With the 301 px window and wording 150
    // px wide, the text gets 301 - 36 - 8 - 150 = 107 px.
    const int room = width() - question_->x() - 8 - metrics.horizontalAdvance(before + after);
    // When the wording alone overfills the window, the room is held at zero rather than going
    // negative.
    question_->setText(before + metrics.elidedText(text, Qt::ElideRight, std::max(room, 0)) + after);
    // Without this, the label would keep the size it had for the previous text.
    question_->adjustSize();
    show();
    raise();
    activateWindow();
    // A key press then acts on "Да" unless the reader moves the focus.
    button1_->setFocus();
}

void NotFoundPrompt::button1Click() { close(); }

void NotFoundPrompt::button2Click() {
    // The find form may not exist; only an existing one is closed.
    if (state_.findForm) state_.findForm->close();
    close();
}

}  // namespace kelvora
