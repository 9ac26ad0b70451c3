#pragma once
// The read-only view of the whole text. Everything outside speaks
// TextPosition (CR LF counts two); this class alone maps to the widget's own
// positions (one per line break) through the text's line index.
#include <QPlainTextEdit>
#include <string>

#include "app/qt_text.h"

#include "core/scripture_text.h"

namespace kelvora {

class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    // Shows the text whole; the view keeps a reference to it.
    void loadText(const ScriptureText& text);
    const ScriptureText& text() const { return *text_; }

    TextPosition selectionStart() const;
    TextPosition selectionLength() const;
    std::string selectedText() const;  // Windows-1251, CR LF line breaks
    // Selects from..to (from == to: just the caret at from).
    void select(TextPosition from, TextPosition to);
    void scrollCaretIntoView() { ensureCursorVisible(); }
    // Brings the place to the top of the view: first to the end of the text,
    // then back to the place, so that its line becomes the first visible one.
    void showRange(TextPosition from, TextPosition to);
    // Applies a character format to a range of the text.
    void formatRange(TextPosition from, TextPosition length, const QTextCharFormat& format);
    // The text line shown at the top of the viewport.
    int firstVisibleLine() const;

signals:
    void keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    void mousePressed(QMouseEvent* event);
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int toView(TextPosition p) const { return text_->toViewPosition(p); }
    TextPosition toText(int v) const { return text_->fromViewPosition(v); }

    const ScriptureText* text_;
};

// Windows-1251 text to a QString with '\n' line breaks (CR dropped before LF).
QString viewStringFromText(std::string_view cp1251Text);

}  // namespace kelvora
