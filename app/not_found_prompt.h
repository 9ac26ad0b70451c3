#pragma once
// The prompt "Confirm" shown when the commentary search finds nothing more:
// it names the text and asks whether to go on with the find dialog. "Да"
// hides the prompt only; "Нет" hides it and says so (declined), so that the
// find dialog goes too.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kelvora {

class NotFoundPrompt : public QDialog {
    Q_OBJECT
public:
    explicit NotFoundPrompt(QWidget* parent = nullptr);

    // Names the text that was not found and shows the prompt without
    // waiting; when it is already shown it comes to the front with the text.
    void ask(const QString& text);
    QString question() const;

signals:
    // "Нет": the reader does not go on searching.
    void declined();

private:
    QLabel* question_ = nullptr;
    QPushButton* yesButton_ = nullptr;
};

}  // namespace kelvora
