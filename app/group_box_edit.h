#pragma once
// A titled frame with a single-line edit field inside: the caption names
// what to type, the field runs from 5 pixels inside the left edge to 5 pixels
// inside the right edge. The control is always 42 pixels high and at least
// 70 wide. Focusing the control puts the caret into its edit field.
#include <QGroupBox>
#include <functional>

class QLineEdit;

namespace kelvora {

class GroupBoxEdit : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kHeight = 42;
    static constexpr int kMinimumWidth = 70;
    static constexpr int kInset = 5;     // edit field to the side edges
    static constexpr int kEditTop = 13;  // edit field below the frame's top edge

    explicit GroupBoxEdit(QWidget* parent = nullptr);

    // The edit field's text; the frame's caption is the group box title.
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }

    // Key events of the edit field, forwarded with this control as sender.
    // The key-down handler runs first and may change the key (0 swallows the
    // key); the key-press handler then gets the typed character and may
    // change it (a null character swallows it). Both empty at creation.
    std::function<void(GroupBoxEdit* sender, int& key, Qt::KeyboardModifiers shift)> onKeyDown;
    std::function<void(GroupBoxEdit* sender, QChar& key)> onKeyPress;

signals:
    // The mouse moved over the frame outside the edit field.
    void mouseMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEdit();

    QLineEdit* edit_;
    bool resending_ = false;
};

}  // namespace kelvora
