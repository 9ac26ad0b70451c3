#pragma once
// Answers the message boxes the reader shows while a test runs: each one seen
// is noted with its text and closed with its OK button, as the user would.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace kelvora::test {

class MessageBoxes {
public:
    MessageBoxes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(20);
    }

    // The texts of the boxes closed since the last call.
    QStringList take() {
        answer();
        QStringList seen;
        seen.swap(texts_);
        return seen;
    }

private:
    void answer() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            texts_ << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
            else box->close();
        }
    }

    QTimer timer_;
    QStringList texts_;
};

}  // namespace kelvora::test
