#pragma once
// The prompt shown when the commentary search finds nothing more: it names
// the text and asks whether to go on with the find dialog. "Да" hides the
// prompt only; "Нет" hides the find dialog too.
#include <QDialog>

#include "app/reader_state.h"

class QLabel;
class QPushButton;

namespace kelvora {

class NotFoundPrompt : public QDialog {
    Q_OBJECT
public:
    explicit NotFoundPrompt(ReaderState& state, QWidget* parent = nullptr);

    // Names the text that was not found and shows the prompt without
    // waiting; when it is already shown it comes to the front with the text.
    void showConf(const QString& text);
    QString question() const;

public slots:
    void button1Click();
    void button2Click();

private:
    ReaderState& state_;
    QLabel* question_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
};

}  // namespace kelvora
