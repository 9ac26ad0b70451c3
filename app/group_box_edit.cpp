#include "app/group_box_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace kelvora {

GroupBoxEdit::GroupBoxEdit(QWidget* parent) : QGroupBox(parent), edit_(new QLineEdit(this)) {
    // The height is fixed and the width has a floor, whatever the caller asks.
    setMinimumWidth(kMinimumWidth);
    setFixedHeight(kHeight);
    resize(121, kHeight);
    edit_->setObjectName("edit");
    edit_->installEventFilter(this);
    // A tab stop whose focus lands in the edit field.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(edit_);
    setMouseTracking(true);
    placeEdit();
}

QString GroupBoxEdit::text() const { return edit_->text(); }

void GroupBoxEdit::setText(const QString& text) { edit_->setText(text); }

void GroupBoxEdit::placeEdit() {
    const int height = std::min(edit_->sizeHint().height(), kHeight - kEditTop - 2);
    edit_->setGeometry(kInset, kEditTop, width() - 2 * kInset, height);
}

void GroupBoxEdit::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeEdit();
}

void GroupBoxEdit::mouseMoveEvent(QMouseEvent* event) {
    QGroupBox::mouseMoveEvent(event);
    emit mouseMoved();
}

bool GroupBoxEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress || resending_ || (!onKeyDown && !onKeyPress))
        return QGroupBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    if (onKeyDown) {
        onKeyDown(this, code, key->modifiers());
        if (code == 0) return true;
    }
    QString text = key->text();
    if (onKeyPress && !text.isEmpty() && text.at(0).isPrint()) {
        QChar ch = text.at(0);
        onKeyPress(this, ch);
        if (ch.isNull()) return true;
        text = QString(ch);
    }
    if (code == key->key() && text == key->text()) return false;
    // A handler changed the key or the character: the edit field gets the changed one.
    QKeyEvent changed(QEvent::KeyPress, code, key->modifiers(), text, key->isAutoRepeat());
    resending_ = true;
    QCoreApplication::sendEvent(edit_, &changed);
    resending_ = false;
    return true;
}

}  // namespace kelvora
