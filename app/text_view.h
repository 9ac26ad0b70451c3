#pragma once
// The read-only view of the whole scripture text: a line view over the
// Windows-1251 bytes and their line index. Only the lines on screen are
// converted to Unicode and laid out (one QTextLayout per text line, wrapped
// to the viewport's width); positions are the text's own TextPosition values
// (CR LF counts two), so nothing maps between the view and the text.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/qt_text.h"

#include "core/scripture_text.h"

namespace kelvora {

class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // Shows the text whole; the view keeps a reference to it.
    void loadText(const ScriptureText& text);
    const ScriptureText& text() const { return *text_; }
    bool isReadOnly() const { return true; }

    TextPosition selectionStart() const { return std::min(anchor_, caret_); }
    TextPosition selectionLength() const { return std::abs(caret_ - anchor_); }
    TextPosition caretPosition() const { return caret_; }  // the moving end of the selection
    std::string selectedText() const;  // Windows-1251, CR LF line breaks
    // Selects from..to (from == to: just the caret at from), the caret at
    // the `to` end, and scrolls the caret into view.
    void select(TextPosition from, TextPosition to);
    void selectAll();
    // Scrolls by the least movement: a caret above the visible part ends on
    // the first visible line, one below it on the last.
    void scrollCaretIntoView();
    // Brings the place to the top of the view: first to the end of the text,
    // then back to the place, so that its line becomes the first visible one.
    void showRange(TextPosition from, TextPosition to);
    // The first position p >= start at which `what` occurs wholly inside
    // start..start + length, case-sensitive; -1 when there is none.
    TextPosition find(std::string_view what, TextPosition start, TextPosition length) const;
    // Merges a character format into a range of the text (colour, weight,
    // underline); the text itself never changes.
    void formatRange(TextPosition from, TextPosition length, const QTextCharFormat& format);
    // The format the character at p is drawn with: the view's font and
    // colour with whatever formatRange merged in.
    QTextCharFormat charFormatAt(TextPosition p) const;
    // The text line shown at the top of the viewport, and the wrapped line
    // of it that stands there (0: its first).
    int firstVisibleLine() const;
    int firstVisibleWrappedLine() const;
    // Puts the start of a text line at the top of the view (as far as the
    // end of the text allows).
    void scrollLineToTop(int line);
    // Viewport geometry: the caret's rectangle (also of any position), and
    // the position nearest to a viewport point.
    QRect cursorRect() const { return cursorRect(caret_); }
    QRect cursorRect(TextPosition p) const;
    TextPosition positionAt(const QPoint& viewportPoint) const;
    // The selection to the clipboard, line breaks as '\n'.
    void copy() const;

signals:
    void keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    void mousePressed(QMouseEvent* event);
    void contextMenuRequested(const QPoint& globalPos);
    // Once, right after the view's first paint has reached the screen.
    void firstPainted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A wrapped (visual) line: text line and the wrapped line within it.
    struct VisualLine {
        int line = 0;
        int sub = 0;
        auto operator<=>(const VisualLine&) const = default;
    };
    struct LineLayout {
        QTextLayout layout;
        qreal width = 0;  // the width its lines were broken for
        qreal height = 0;
    };
    // Breaks a laid-out line into wrapped lines of the width; the shaped
    // text is kept, so a new width costs no new shaping.
    void breakLines(LineLayout& laid, int line, qreal width) const;
    // What a scroll asked for while the view had no final size yet.
    enum class Pending { None, CaretToTop, CaretIntoView };

    const LineLayout& laidOut(int line) const;
    QString lineString(int line) const;
    void invalidateLayouts();
    void invalidateLines(int first, int last);
    qreal availableWidth() const;
    qreal availableHeight() const;
    int subLineCount(int line) const;
    VisualLine visualLineOf(TextPosition p) const;
    VisualLine stepVisual(VisualLine v, int n) const;
    VisualLine lastVisual() const;
    VisualLine maxTop() const;
    // The top at which a visual line is the last one wholly in view.
    VisualLine topShowingAtBottom(VisualLine bottom) const;
    // The y of a visual line's top relative to the top of the viewport's
    // text area, as far as `limit` (returns > limit when farther).
    qreal distanceFromTop(VisualLine v, qreal limit) const;
    int fullyVisibleLines() const;
    void setTop(VisualLine top);
    void scrollByVisualLines(int n);
    void resolvePending() const;
    TextPosition topPosition() const;
    void updateScrollBar();
    bool hasFinalSize() const;
    void moveCaret(TextPosition p, bool keepAnchor, bool keepGoal = false);
    TextPosition verticalMove(TextPosition from, int visualLines);
    TextPosition wordStart(TextPosition p) const;
    TextPosition wordEnd(TextPosition p) const;
    TextPosition nextWord(TextPosition p) const;
    TextPosition previousWord(TextPosition p) const;
    TextPosition visualLineStart(TextPosition p) const;
    TextPosition visualLineEnd(TextPosition p) const;
    TextPosition normalised(TextPosition p) const;
    qreal caretX() const;
    void restartBlink();
    void notifyAccessibility(bool selectionChanged);
    void updateXSelection() const;

    const ScriptureText* text_;
    TextPosition anchor_ = 0, caret_ = 0;
    qreal goalX_ = -1;  // the x that up and down keep, -1: the caret's own
    // The top of the view; mutable since geometry queries may settle what
    // was asked for before the view had its size.
    mutable VisualLine top_{};
    mutable Pending pending_ = Pending::None;
    mutable std::unordered_map<int, std::unique_ptr<LineLayout>> layouts_;
    mutable qreal layoutWidth_ = -1;
    mutable std::optional<VisualLine> maxTop_;
    std::map<TextPosition, std::pair<TextPosition, QTextCharFormat>> formats_;  // start -> (end, format)
    qreal tabDistance_ = 32;
    bool caretOn_ = true;
    bool painted_ = false;
    bool endLayoutPending_ = false;  // the end's layout is asked for while idle
    bool caretInSight_ = false;  // the caret was on screen at the last paint
    bool dragging_ = false;
    int wheelRemainder_ = 0;
    bool settingScrollBar_ = false;
    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    QPoint dragPoint_;
};

// Windows-1251 text to a QString with '\n' line breaks (CR dropped before LF).
QString viewStringFromText(std::string_view cp1251Text);

}  // namespace kelvora
