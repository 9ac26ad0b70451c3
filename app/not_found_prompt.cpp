#include "app/not_found_prompt.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "app/look.h"

namespace kelvora {

NotFoundPrompt::NotFoundPrompt(QWidget* parent) : QDialog(parent) {
    setObjectName("Confirm");
    setWindowTitle(QString::fromUtf8("Продолжить диалог?"));
    Qt::WindowFlags flags = look::kToolWindowFlags;
    flags.setFlag(Qt::WindowMinimizeButtonHint, false);  // a question is answered, not put aside
    setWindowFlags(flags);
    setModal(false);
    move(250, 284);
    setFixedSize(301, 80);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(0, 0, 301, 80);

    question_ = new QLabel(panel1);
    question_->setObjectName("Question");
    question_->setFont(look::sansFont(13, true));
    question_->setTextFormat(Qt::PlainText);
    question_->move(36, 8);

    yesButton_ = new QPushButton(QString::fromUtf8("Да"), panel1);
    yesButton_->setObjectName("Button1");
    yesButton_->setGeometry(56, 40, 75, 25);
    connect(yesButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* noButton = new QPushButton(QString::fromUtf8("Нет"), panel1);
    noButton->setObjectName("Button2");
    noButton->setGeometry(154, 40, 75, 25);
    connect(noButton, &QPushButton::clicked, this, [this] {
        emit declined();
        close();
    });
    setTabOrder(yesButton_, noButton);
}

QString NotFoundPrompt::question() const { return question_->text(); }

void NotFoundPrompt::ask(const QString& text) {
    // The closing quote after the full stop is part of the prompt's wording.
    // A search text too long for the window is shortened inside its quotes,
    // so that the end of the sentence stays in sight.
    const QString before = QString::fromUtf8("Текст \""), after = QString::fromUtf8("\" не найден.\"");
    const QFontMetrics metrics(question_->font());
    const int room = width() - question_->x() - 8 - metrics.horizontalAdvance(before + after);
    question_->setText(before + metrics.elidedText(text, Qt::ElideRight, std::max(room, 0)) + after);
    question_->adjustSize();
    look::present(this);
    yesButton_->setFocus();
}

}  // namespace kelvora
