#include "app/text_view.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <array>
#include <QTextBlock>

#include "core/cp1251.h"

namespace kelvora {
namespace {

const ScriptureText& emptyText() {
    static const ScriptureText empty{std::string()};
    return empty;
}

}  // namespace

namespace {

// Unicode of every Windows-1251 byte, for the conversions of whole texts.
const std::array<char16_t, 256>& unicodeTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

}  // namespace

QString viewStringFromText(std::string_view s) {
    const std::array<char16_t, 256>& table = unicodeTable();
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        d[n++] = table[c];
    }
    out.truncate(n);
    return out;
}

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent), text_(&emptyText()) {
    setObjectName("r");
    setReadOnly(true);
    // Read-only, yet with a caret that the keys move and the mouse places.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TextView::loadText(const ScriptureText& text) {
    text_ = &text;
    setPlainText(viewStringFromText(text.bytes()));
}

TextPosition TextView::selectionStart() const { return toText(textCursor().selectionStart()); }

TextPosition TextView::selectionLength() const {
    QTextCursor c = textCursor();
    return toText(c.selectionEnd()) - toText(c.selectionStart());
}

std::string TextView::selectedText() const { return cp(textCursor().selectedText()); }

void TextView::select(TextPosition from, TextPosition to) {
    QTextCursor c = textCursor();
    c.setPosition(toView(from));
    if (to != from) c.setPosition(toView(to), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextView::showRange(TextPosition from, TextPosition to) {
    select(text_->size() - 7 > 0 ? text_->size() - 7 : 0, text_->size() - 7 > 0 ? text_->size() - 7 : 0);
    ensureCursorVisible();
    select(from, to);
    ensureCursorVisible();
}

void TextView::formatRange(TextPosition from, TextPosition length, const QTextCharFormat& format) {
    QTextCursor c(document());
    c.setPosition(toView(from));
    c.setPosition(toView(from + length), QTextCursor::KeepAnchor);
    c.mergeCharFormat(format);
}

int TextView::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

void TextView::keyPressEvent(QKeyEvent* event) {
    // Typed characters never reach the text, nor do they page the view as a
    // blank would: they are swallowed here. Navigation and command keys
    // (arrows, pages, Home/End, Ctrl+C, Ctrl+A) go to the view and move the caret.
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character)
        event->accept();
    else
        QPlainTextEdit::keyPressEvent(event);
    emit keyDown(event);
}

void TextView::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    emit keyUp(event);
}

void TextView::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    emit mousePressed(event);
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

void TextView::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

void TextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // Verse numbers stand between two TABs: keep the columns narrow and
    // proportional to the font.
    if (event->type() == QEvent::FontChange) setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * 4);
}

}  // namespace kelvora
