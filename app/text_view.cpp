/*
 * Shows a read-only Windows-1251 ScriptureText in a scroll area and lets the user move a caret and
 * select in it. Each text line is laid out with QTextLayout only when first needed and cached by
 * line number, and a screen row is addressed as a VisualLine (text line, wrapped sub-line). top_
 * is the first row shown. The scroll bar counts text lines, while its arrows, the trough, the
 * wheel and the keys step by rows. Scroll requests made before the view is visible are held in
 * pending_ and carried out by resolvePending once it is. Character formats live in a map of
 * non-overlapping ranges that is merged into each line's layout, and an accessibility interface
 * reads text, caret and selection straight from the positions.
 */
#include "app/text_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLine>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/cp1251.h"

namespace kelvora {
namespace {

// The text the view shows before loadText, so text_ never has to be null.
const ScriptureText& emptyText() {
    static const ScriptureText empty{std::string()};
    return empty;
}

// Unicode of every Windows-1251 byte, for the conversions of whole texts.
const std::array<char16_t, 256>& unicodeTable() {
    // Built once, on first use: one entry for each byte value 0–255, taken from cp1251::toUnicode.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

// Room around the text inside the viewport.
constexpr qreal kLeftMargin = 4;
constexpr qreal kTopMargin = 2;

// The column where a verse line's text begins: TAB, one to three digits, an
// optional blank, TAB. -1 for any other line.
int verseTextColumn(std::string_view line) {
    // Example: "\t12 \tIn" gives 5. The TAB is at 0, the digits at 1–2, the blank at 3 and the TAB
    // at 4, so the text begins at 5. "\t1234\t" gives -1, because after three digits the next byte
    // is a digit, not a TAB.
    size_t i = 0;
    if (i >= line.size() || line[i] != '\t') return -1;
    ++i;
    const size_t digits = i;
    while (i < line.size() && i - digits < 3 && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits) return -1;
    if (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || line[i] != '\t') return -1;
    return static_cast<int>(i + 1);
}

// The byte is judged by its Unicode character, so Cyrillic letters count as word characters, as
// Latin letters and digits do.
bool isWordCharacter(char byte) {
    const QChar ch(unicodeTable()[static_cast<unsigned char>(byte)]);
    return ch.isLetterOrNumber();
}

}  // namespace

// Converts byte by byte through the table. The CR of each CR LF pair is dropped and a lone CR is
// kept, so the result can be shorter than the input: "a\r\nb" (4 bytes) becomes "a\nb" (3
// characters). The string is allocated at the input's length and truncated to what was written.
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

// ---- Accessibility -----------------------------------------------------------

namespace {

// What assistive technology reads of the view: its text (offsets are text
// positions), the caret and the selection. Lines and words are cut from the
// text line that holds the offset, so a screen reader never makes the whole
// text convert.
class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Reported as editable text, while state() marks it read-only, multi-line and selectable.
    explicit TextViewAccessible(TextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    // The Value is the text line that holds the caret, not the whole text.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        const ScriptureText& text = view()->text();
        return qs(text.line(text.lineOf(view()->caretPosition())));
    }

    // With no selection, or for any index but 0, the single selection is reported as 0..0.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && view()->selectionLength() > 0) {
            *start = view()->selectionStart();
            *end = *start + view()->selectionLength();
        }
    }
    int selectionCount() const override { return view()->selectionLength() > 0 ? 1 : 0; }
    void addSelection(int start, int end) override { view()->select(start, end); }
    // Removing the selection collapses it at the caret.
    void removeSelection(int) override { view()->select(view()->caretPosition(), view()->caretPosition()); }
    void setSelection(int, int start, int end) override { view()->select(start, end); }
    int cursorPosition() const override { return view()->caretPosition(); }
    void setCursorPosition(int position) override { view()->select(position, position); }
    // Both offsets are clamped into the text, with end never before start, before the bytes are
    // cut out and converted.
    QString text(int start, int end) const override {
        const TextPosition size = view()->text().size();
        start = std::clamp(start, 0, size);
        end = std::clamp(end, start, size);
        return qs(view()->text().bytes().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    int characterCount() const override { return view()->text().size(); }
    // The rectangle's width is the font's average character width, not the width of the glyph at
    // the offset.
    QRect characterRect(int offset) const override {
        QRect r = view()->cursorRect(offset);
        r.setWidth(QFontMetrics(view()->font()).averageCharWidth());
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return view()->positionAt(view()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override { view()->select(start, end); }
    // No attributes are reported; each offset is given as its own one-character run.
    QString attributes(int offset, int* start, int* end) const override {
        *start = offset;
        *end = offset + 1;
        return QString();
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        bounds(offset, type, start, end);
        return text(*start, *end);
    }
    // Finds the unit that holds offset, then the unit that holds the position just before that
    // unit's start. At the first unit it reports an empty string at 0.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int s = 0, e = 0;
        bounds(offset, type, &s, &e);
        if (s <= 0) {
            *start = *end = 0;
            return QString();
        }
        bounds(s - 1, type, start, end);
        return text(*start, *end);
    }
    // Symmetric to textBeforeOffset: the unit that starts where the unit holding offset ends, or
    // an empty string at the end of the text.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int s = 0, e = 0;
        bounds(offset, type, &s, &e);
        if (e >= characterCount()) {
            *start = *end = characterCount();
            return QString();
        }
        bounds(e, type, start, end);
        return text(*start, *end);
    }

private:
    TextView* view() const { return static_cast<TextView*>(widget()); }

    // The unit of `type` that holds offset: a character, a word (letters and
    // digits) or the whole text line with its line break.
    void bounds(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        // Every boundary type other than none, character and word falls through to the text line:
        // its start up to the next line's start, so the line break is included. The last line runs
        // to the end of the text.
        const ScriptureText& text = view()->text();
        offset = std::clamp(offset, 0, text.size());
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = text.size();
            return;
        }
        const int line = text.lineOf(offset);
        if (type == QAccessible::CharBoundary) {
            *start = offset;
            *end = std::min(offset + 1, text.size());
            return;
        }
        if (type == QAccessible::WordBoundary) {
            TextPosition s = offset, e = offset;
            while (s > text.lineStart(line) && isWordCharacter(text.at(s - 1))) --s;
            while (e < text.lineEnd(line) && isWordCharacter(text.at(e))) ++e;
            // An offset outside any word yields the single character at it, clipped to the text's
            // end.
            if (s == e) e = std::min(offset + 1, text.size());
            *start = s;
            *end = e;
            return;
        }
        *start = text.lineStart(line);
        *end = line + 1 < text.lineCount() ? text.lineStart(line + 1) : text.size();
    }
};

// Answers only for widgets whose class name is TextView's. Every other object is left to Qt's own
// interfaces.
QAccessibleInterface* accessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(TextView::staticMetaObject.className()) && object && object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView*>(object));
    return nullptr;
}

}  // namespace

// ---- The view ----------------------------------------------------------------

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), text_(&emptyText()) {
    // The factory is installed once per process, by the first view constructed.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName("r");
    setFocusPolicy(Qt::StrongFocus);
    // The view takes no typed text, so input methods are turned off for it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // With the bar always shown, the viewport's width, and so the wrapping, does not change as the
    // scroll range does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // A tab stop every four average character widths; changeEvent recomputes it when the font
    // changes.
    tabDistance_ = QFontMetricsF(font()).averageCharWidth() * 4;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, 0);
    // The arrows and the trough step by wrapped lines, so that long verses
    // scroll line by line too; dragging the handle moves by text lines.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        int n = 0;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: n = 1; break;
        case QAbstractSlider::SliderSingleStepSub: n = -1; break;
        // A page is the rows fully visible less one, and at least one. With 20 rows fully shown, a
        // page moves 19, so one row of the old screen stays in sight.
        case QAbstractSlider::SliderPageStepAdd: n = std::max(1, fullyVisibleLines() - 1); break;
        case QAbstractSlider::SliderPageStepSub: n = -std::max(1, fullyVisibleLines() - 1); break;
        default: return;
        }
        scrollByVisualLines(n);
        settingScrollBar_ = true;
        // When actionTriggered arrives, the bar has already moved its slider by one text line or
        // page. Setting it to top_.line replaces that step with the row-wise scroll just made, and
        // the guard keeps scrollContentsBy from scrolling a second time.
        bar->setSliderPosition(top_.line);
        settingScrollBar_ = false;
    });
}

TextView::~TextView() = default;

// Only the pointer is kept, so the text has to outlive the view or be replaced by another
// loadText. Caret, selection, top row, formats and all cached layouts are reset.
void TextView::loadText(const ScriptureText& text) {
    text_ = &text;
    anchor_ = caret_ = 0;
    top_ = {};
    formats_.clear();
    invalidateLayouts();
    updateScrollBar();
    viewport()->update();
}

// ---- Layout ------------------------------------------------------------------

QString TextView::lineString(int line) const { return qs(text_->line(line)); }

// Never narrower than 20 pixels, so wrapping still works in a tiny viewport.
qreal TextView::availableWidth() const { return std::max<qreal>(viewport()->width() - 2 * kLeftMargin, 20); }

qreal TextView::availableHeight() const { return std::max<qreal>(viewport()->height() - 2 * kTopMargin, 1); }

// Visibility stands for having final geometry. Until then, scroll requests are held in pending_
// instead of being computed against a provisional size.
bool TextView::hasFinalSize() const { return isVisible(); }

void TextView::invalidateLayouts() {
    layouts_.clear();
    maxTop_.reset();
}

// Past 200 lines the whole cache is dropped rather than erased line by line. maxTop_ is reset in
// both cases because the heights of the lines may change.
void TextView::invalidateLines(int first, int last) {
    if (last - first > 200) {
        invalidateLayouts();
        return;
    }
    for (int line = first; line <= last; ++line) layouts_.erase(line);
    maxTop_.reset();
}

// A change of viewport width invalidates maxTop_ here. Cached layouts are kept and broken again
// for the new width only when they are next asked for.
const TextView::LineLayout& TextView::laidOut(int line) const {
    const qreal width = availableWidth();
    if (width != layoutWidth_) {
        maxTop_.reset();
        layoutWidth_ = width;
    }
    auto found = layouts_.find(line);
    if (found != layouts_.end()) {
        if (found->second->width != width) breakLines(*found->second, line, width);
        return *found->second;
    }

    auto laid = std::make_unique<LineLayout>();
    QTextLayout& layout = laid->layout;
    layout.setText(lineString(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(tabDistance_);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    // The formats merged into this line's part of the text.
    const TextPosition lineStart = text_->lineStart(line), lineEnd = text_->lineEnd(line);
    QList<QTextLayout::FormatRange> ranges;
    // upper_bound followed by one step back also catches a segment that starts before the line and
    // reaches into it. Each range is clipped to the line and made line-relative: the segment
    // [90,120) on the line [100,150) gives start 0, length 20.
    auto f = formats_.upper_bound(lineStart);
    if (f != formats_.begin()) --f;
    for (; f != formats_.end() && f->first < lineEnd; ++f) {
        const TextPosition s = std::max(f->first, lineStart), e = std::min(f->second.first, lineEnd);
        if (s < e) ranges.append({s - lineStart, e - s, f->second.second});
    }
    layout.setFormats(ranges);
    breakLines(*laid, line, width);
    // The layout is stored under its line number, and the stored copy is returned.
    return *layouts_.emplace(line, std::move(laid)).first->second;
}

void TextView::breakLines(LineLayout& laid, int line, qreal width) const {
    QTextLayout& layout = laid.layout;
    // A verse line wraps under its text, not under its number: the lines
    // after the first hang at the x where the text begins.
    layout.beginLayout();
    // The first row takes the full width at x 0, and every later row is indented.
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    first.setPosition(QPointF(0, 0));
    qreal y = first.height();
    qreal indent = 0;
    const int column = verseTextColumn(text_->line(line));
    // Hanging only when the verse text begins within the first row, and never deeper than half the
    // width. Example: width 400 and the text column at x 30, so later rows sit at x 30 and are 370
    // wide.
    if (column > 0 && column < first.textStart() + first.textLength()) {
        indent = first.cursorToX(column);
        if (indent > width / 2) indent = 0;
    }
    for (QTextLine next = layout.createLine(); next.isValid(); next = layout.createLine()) {
        next.setLineWidth(width - indent);
        next.setPosition(QPointF(indent, y));
        y += next.height();
    }
    layout.endLayout();
    laid.width = width;
    // height is the sum of the rows' heights; paintEvent advances by it from one text line to the
    // next.
    laid.height = y;
}

int TextView::subLineCount(int line) const { return laidOut(line).layout.lineCount(); }

TextView::VisualLine TextView::visualLineOf(TextPosition p) const {
    p = normalised(p);
    const int line = text_->lineOf(p);
    const QTextLayout& layout = laidOut(line).layout;
    QTextLine l = layout.lineForTextPosition(p - text_->lineStart(line));
    // A position that no row reports falls back to the line's last row.
    return {line, l.isValid() ? l.lineNumber() : layout.lineCount() - 1};
}

// Moves n rows across text lines. At either end of the text it stops and returns the row it
// reached. Callers detect the end by finding the result equal to their input.
TextView::VisualLine TextView::stepVisual(VisualLine v, int n) const {
    for (; n > 0; --n) {
        if (v.sub + 1 < subLineCount(v.line)) ++v.sub;
        else if (v.line + 1 < text_->lineCount()) v = {v.line + 1, 0};
        else break;
    }
    for (; n < 0; ++n) {
        if (v.sub > 0) --v.sub;
        else if (v.line > 0) v = {v.line - 1, subLineCount(v.line - 1) - 1};
        else break;
    }
    return v;
}

TextView::VisualLine TextView::lastVisual() const {
    const int line = text_->lineCount() - 1;
    return {line, subLineCount(line) - 1};
}

// The top at which the end of the text stands at the bottom of the view.
TextView::VisualLine TextView::maxTop() const {
    laidOut(0);  // drops what another width left
    if (maxTop_) return *maxTop_;
    maxTop_ = topShowingAtBottom(lastVisual());
    return *maxTop_;
}

// Climbs from bottom while the rows still fit the height. The bottom row itself is always
// included, even when it is taller than the view.
TextView::VisualLine TextView::topShowingAtBottom(VisualLine bottom) const {
    const qreal height = availableHeight();
    VisualLine v = bottom;
    qreal used = laidOut(v.line).layout.lineAt(v.sub).height();
    for (;;) {
        const VisualLine prev = stepVisual(v, -1);
        if (prev == v) break;
        const qreal h = laidOut(prev.line).layout.lineAt(prev.sub).height();
        if (used + h > height) break;
        used += h;
        v = prev;
    }
    return v;
}

qreal TextView::distanceFromTop(VisualLine v, qreal limit) const {
    // No line is lower than the font's own height: beyond this many text
    // lines the place lies farther than the limit anyway.
    const int reach = static_cast<int>(limit / (QFontMetricsF(font()).height() * 0.75)) + 2;
    // The signed distance in pixels from the top row to v, positive below and negative above. Once
    // it passes ±limit the walk stops, and any value beyond the limit may come back.
    qreal d = 0;
    VisualLine w = top_;
    if (v >= w) {
        if (v.line - w.line > reach) return limit + 1;
        while (w < v) {
            d += laidOut(w.line).layout.lineAt(w.sub).height();
            if (d > limit) return d;
            w = stepVisual(w, 1);
        }
        return d;
    }
    if (w.line - v.line > reach) return -limit - 1;
    while (v < w) {
        w = stepVisual(w, -1);
        d -= laidOut(w.line).layout.lineAt(w.sub).height();
        if (-d > limit) return d;
    }
    return d;
}

// Counts the rows from the top that fit wholly in the height, at least one. When the text ends
// first, the last row counts even if the loop would have gone on.
int TextView::fullyVisibleLines() const {
    const qreal height = availableHeight();
    qreal used = 0;
    int n = 0;
    for (VisualLine v = top_;; ++n) {
        used += laidOut(v.line).layout.lineAt(v.sub).height();
        if (used > height) break;
        const VisualLine next = stepVisual(v, 1);
        if (next == v) return n + 1;
        v = next;
    }
    return std::max(n, 1);
}

// ---- Scrolling ---------------------------------------------------------------

void TextView::setTop(VisualLine top) {
    // The line and then the row within it are clamped into the text.
    top.line = std::clamp(top.line, 0, text_->lineCount() - 1);
    top.sub = std::clamp(top.sub, 0, subLineCount(top.line) - 1);
    // Only a top near the end can lie past the last screenful.
    const int reach = static_cast<int>(availableHeight() / (QFontMetricsF(font()).height() * 0.75)) + 2;
    // Only a top within reach text lines of the end needs the limit, so the end of the text is
    // laid out only when scrolling comes near it.
    if (text_->lineCount() - top.line <= reach) top = std::min(top, maxTop());
    if (top == top_) return;
    top_ = top;
    updateScrollBar();
    viewport()->update();
}

void TextView::scrollByVisualLines(int n) {
    // A held request is carried out first, so the step starts from the row it would have set.
    resolvePending();
    setTop(stepVisual(top_, n));
}

void TextView::scrollLineToTop(int line) {
    // Before the view is visible, the line is simply recorded as the top and any held request is
    // cancelled, since this one replaces it.
    if (!hasFinalSize()) {
        pending_ = Pending::None;
        top_ = {std::clamp(line, 0, text_->lineCount() - 1), 0};
        return;
    }
    resolvePending();
    setTop({line, 0});
}

int TextView::firstVisibleLine() const {
    resolvePending();
    return top_.line;
}

int TextView::firstVisibleWrappedLine() const {
    resolvePending();
    return top_.sub;
}

// Uses only a layout already in the cache. When the top line has none, its first character is
// returned.
TextPosition TextView::topPosition() const {
    // From the lines laid out as they are now, whatever width they were laid out for.
    const TextPosition start = text_->lineStart(top_.line);
    auto found = layouts_.find(top_.line);
    if (found == layouts_.end()) return start;
    const QTextLayout& layout = found->second->layout;
    return start + layout.lineAt(std::min(top_.sub, layout.lineCount() - 1)).textStart();
}

// Const so that geometry getters can call it, which is why it casts constness away. pending_ is
// cleared before acting because scrollCaretIntoView calls resolvePending again and would otherwise
// repeat the request.
void TextView::resolvePending() const {
    if (pending_ == Pending::None || !hasFinalSize()) return;
    const Pending what = pending_;
    pending_ = Pending::None;
    auto* self = const_cast<TextView*>(this);
    if (what == Pending::CaretToTop) {
        // The row is reset first, so a stale row number cannot be kept for a line that now wraps
        // differently.
        top_ = {top_.line, 0};
        self->setTop(visualLineOf(caret_));
    } else {
        self->scrollCaretIntoView();
    }
    self->updateScrollBar();
}

void TextView::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    settingScrollBar_ = true;
    const int last = text_->lineCount() - 1;
    // Values are text lines: up to the line of maxTop once the view is visible, otherwise up to
    // the last line, since the end has no final layout yet. The page step is the viewport's height
    // in font heights.
    bar->setRange(0, hasFinalSize() ? maxTop().line : last);
    bar->setPageStep(std::max(1, static_cast<int>(availableHeight() / QFontMetricsF(font()).height())));
    bar->setSingleStep(1);
    bar->setValue(top_.line);
    settingScrollBar_ = false;
}

void TextView::scrollContentsBy(int, int) {
    // The scroll bar's handle was dragged (or its value set): the text line
    // of its value comes to the top.
    if (settingScrollBar_) return;
    // The handle always brings a line to the top at its first row.
    const int value = verticalScrollBar()->value();
    if (value != top_.line) setTop({value, 0});
}

void TextView::scrollCaretIntoView() {
    // Before the view is visible the request is held. A held CaretToTop is not replaced by it.
    if (!hasFinalSize()) {
        if (pending_ == Pending::None) pending_ = Pending::CaretIntoView;
        return;
    }
    resolvePending();
    const VisualLine c = visualLineOf(caret_);
    if (c < top_) {
        setTop(c);
        return;
    }
    const qreal height = availableHeight();
    const qreal caretHeight = laidOut(c.line).layout.lineAt(c.sub).height();
    // The caret's row is checked against the height with its own height included, so a row cut off
    // at the bottom counts as out of view.
    if (distanceFromTop(c, height) + caretHeight <= height) return;
    // Below the view: the caret's line becomes the last one shown.
    setTop(topShowingAtBottom(c));
}

void TextView::showRange(TextPosition from, TextPosition to) {
    // Selects from from to to, with the caret at to. The caret's row goes to the top, and setTop
    // pulls it back to maxTop when it lies in the last screenful.
    anchor_ = normalised(from);
    caret_ = normalised(to);
    goalX_ = -1;
    restartBlink();
    notifyAccessibility(true);
    // From the end of the text back to the place: the place's line comes to
    // the top, unless it lies in the last screenful, which the end view shows.
    if (!hasFinalSize()) {
        pending_ = Pending::CaretToTop;
        // Before the view is visible, the caret's text line stands as the top until resolvePending
        // sets the exact row.
        top_ = {text_->lineOf(caret_), 0};
        return;
    }
    pending_ = Pending::None;
    setTop(visualLineOf(caret_));
    viewport()->update();
}

// ---- Selection ---------------------------------------------------------------

TextPosition TextView::normalised(TextPosition p) const {
    // Clamped into the text, then a position that falls inside a line break is moved back to the
    // end of its line.
    p = std::clamp(p, 0, text_->size());
    return std::min(p, text_->lineEnd(text_->lineOf(p)));
}

// The raw Windows-1251 bytes of the selection, with any line breaks in it.
std::string TextView::selectedText() const {
    return std::string(text_->bytes().substr(static_cast<size_t>(selectionStart()),
                                             static_cast<size_t>(selectionLength())));
}

void TextView::select(TextPosition from, TextPosition to) {
    // Unlike selectAll, this scrolls the caret into view through moveCaret.
    anchor_ = normalised(from);
    moveCaret(to, true);
    notifyAccessibility(true);
}

void TextView::selectAll() {
    // Selects without scrolling: the caret goes to the text's end, but the top row stays.
    anchor_ = 0;
    caret_ = text_->size();
    goalX_ = -1;
    viewport()->update();
    notifyAccessibility(true);
}

// keepGoal keeps the column remembered by vertical moves. Every other move forgets it. A selection
// event is sent only when there was a selection before or there is one after.
void TextView::moveCaret(TextPosition p, bool keepAnchor, bool keepGoal) {
    const bool hadSelection = anchor_ != caret_;
    caret_ = normalised(p);
    if (!keepAnchor) anchor_ = caret_;
    if (!keepGoal) goalX_ = -1;
    restartBlink();
    viewport()->update();
    scrollCaretIntoView();
    notifyAccessibility(hadSelection || anchor_ != caret_);
}

TextPosition TextView::find(std::string_view what, TextPosition start, TextPosition length) const {
    // -1 for an empty pattern, a start outside the text or a non-positive length. A match has to
    // lie wholly inside [start, start + length), clipped to the text.
    if (what.empty() || start < 0 || length <= 0 || start >= text_->size()) return -1;
    const TextPosition end = std::min<TextPosition>(text_->size(), start + length);
    const std::string_view range = text_->bytes().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    const size_t at = range.find(what);
    return at == std::string_view::npos ? -1 : start + static_cast<TextPosition>(at);
}

void TextView::copy() const {
    // Does nothing without a selection. The bytes are converted to Unicode for the clipboard.
    if (selectionLength() > 0) QApplication::clipboard()->setText(viewStringFromText(selectedText()));
}

void TextView::updateXSelection() const {
    QClipboard* clipboard = QApplication::clipboard();
    // The X11 primary selection, on platforms whose clipboard has one.
    if (selectionLength() > 0 && clipboard->supportsSelection())
        clipboard->setText(viewStringFromText(selectedText()), QClipboard::Selection);
}

// ---- Formats -----------------------------------------------------------------

void TextView::formatRange(TextPosition from, TextPosition length, const QTextCharFormat& format) {
    // formats_ maps each segment's start to its end and format, and the segments never overlap.
    // The range is clipped to the text and ignored when it ends up empty.
    const TextPosition to = std::min(text_->size(), from + length);
    from = std::max(0, from);
    if (from >= to) return;
    // Cuts the segment that straddles p into two at p.
    auto split = [this](TextPosition p) {
        auto it = formats_.upper_bound(p);
        if (it == formats_.begin()) return;
        --it;
        if (it->first < p && p < it->second.first) {
            formats_.emplace(p, std::make_pair(it->second.first, it->second.second));
            it->second.first = p;
        }
    };
    // After both cuts, every segment lies wholly inside or wholly outside the range. Example:
    // [10,30) with the range [20,40) becomes [10,20) and [20,30). Then [20,30) takes the merged
    // format and the gap [30,40) becomes a new segment with the format alone.
    split(from);
    split(to);
    // Merge into the segments inside the range; fill the gaps between them.
    TextPosition at = from;
    auto it = formats_.lower_bound(from);
    while (at < to) {
        if (it != formats_.end() && it->first == at) {
            it->second.second.merge(format);
            at = it->second.first;
            ++it;
            continue;
        }
        const TextPosition gapEnd = it != formats_.end() ? std::min(to, it->first) : to;
        formats_.emplace(at, std::make_pair(gapEnd, format));
        at = gapEnd;
    }
    // Only the lines the range touches are laid out again.
    invalidateLines(text_->lineOf(from), text_->lineOf(to));
    viewport()->update();
}

QTextCharFormat TextView::charFormatAt(TextPosition p) const {
    // The view's font and text colour, with any stored format at p merged over them.
    QTextCharFormat format;
    format.setFont(font());
    format.setForeground(palette().color(QPalette::Text));
    auto it = formats_.upper_bound(p);
    if (it != formats_.begin() && p < (--it)->second.first) format.merge(it->second.second);
    return format;
}

// ---- Geometry ----------------------------------------------------------------

QRect TextView::cursorRect(TextPosition p) const {
    resolvePending();
    p = normalised(p);
    const VisualLine v = visualLineOf(p);
    // A position more than ten viewport heights (at least 100 pixels each) away gets a y just past
    // that limit instead of an exact one. With a 500-pixel viewport the limit is 5000 pixels.
    const qreal limit = 10.0 * std::max(viewport()->height(), 100);
    const qreal y = kTopMargin + distanceFromTop(v, limit);
    const QTextLine line = laidOut(v.line).layout.lineAt(v.sub);
    const qreal x = kLeftMargin + line.cursorToX(p - text_->lineStart(v.line));
    return QRect(static_cast<int>(x), static_cast<int>(y), 1, static_cast<int>(std::ceil(line.height())));
}

TextPosition TextView::positionAt(const QPoint& point) const {
    resolvePending();
    // Rows are walked from the top. A point above the first row maps into it, and a point below
    // the end of the text maps into the last row.
    const qreal y = point.y() - kTopMargin;
    VisualLine v = top_;
    qreal used = 0;
    for (;;) {
        const qreal h = laidOut(v.line).layout.lineAt(v.sub).height();
        if (y < used + h) break;
        const VisualLine next = stepVisual(v, 1);
        if (next == v) break;
        used += h;
        v = next;
    }
    const QTextLayout& layout = laidOut(v.line).layout;
    const QTextLine line = layout.lineAt(v.sub);
    int column = line.xToCursor(point.x() - kLeftMargin);
    // A wrapped line's end is the position before its trailing blank; the
    // position after it belongs to the next wrapped line.
    if (v.sub + 1 < layout.lineCount()) column = std::min(column, line.textStart() + line.textLength() - 1);
    return text_->lineStart(v.line) + column;
}

// The caret's x within its row, 0 when no row holds its column.
qreal TextView::caretX() const {
    const int line = text_->lineOf(caret_);
    const QTextLayout& layout = laidOut(line).layout;
    const int column = caret_ - text_->lineStart(line);
    const QTextLine l = layout.lineForTextPosition(column);
    return l.isValid() ? l.cursorToX(column) : 0;
}

// ---- Caret movement ----------------------------------------------------------

TextPosition TextView::verticalMove(TextPosition from, int visualLines) {
    // The goal x is taken at the first vertical move and kept over later ones, which pass
    // keepGoal, so the caret returns to its column after crossing shorter rows.
    if (goalX_ < 0) goalX_ = caretX();
    const VisualLine v = visualLineOf(from);
    const VisualLine target = stepVisual(v, visualLines);
    // Moving up from the first row goes to the start of the text, and moving down from the last
    // row goes to its end.
    if (target == v) return visualLines < 0 ? 0 : text_->size();
    const QTextLayout& layout = laidOut(target.line).layout;
    const QTextLine line = layout.lineAt(target.sub);
    int column = line.xToCursor(goalX_);
    // As in positionAt: on a wrapped row, the position after its trailing blank belongs to the
    // next row.
    if (target.sub + 1 < layout.lineCount()) column = std::min(column, line.textStart() + line.textLength() - 1);
    return text_->lineStart(target.line) + column;
}

TextPosition TextView::visualLineStart(TextPosition p) const {
    const VisualLine v = visualLineOf(p);
    return text_->lineStart(v.line) + laidOut(v.line).layout.lineAt(v.sub).textStart();
}

TextPosition TextView::visualLineEnd(TextPosition p) const {
    const VisualLine v = visualLineOf(p);
    const QTextLayout& layout = laidOut(v.line).layout;
    const QTextLine line = layout.lineAt(v.sub);
    // A wrapped row ends before its trailing blank. The line's last row ends at the line's end.
    const int end = line.textStart() + line.textLength() - (v.sub + 1 < layout.lineCount() ? 1 : 0);
    return text_->lineStart(v.line) + end;
}

TextPosition TextView::nextWord(TextPosition p) const {
    const int line = text_->lineOf(p);
    // At a line's end the next word is the next line's start. At the very end of the text p stays.
    if (p >= text_->lineEnd(line)) return line + 1 < text_->lineCount() ? text_->lineStart(line + 1) : p;
    const TextPosition start = text_->lineStart(line);
    return start + laidOut(line).layout.nextCursorPosition(p - start, QTextLayout::SkipWords);
}

TextPosition TextView::previousWord(TextPosition p) const {
    const int line = text_->lineOf(p);
    const TextPosition start = text_->lineStart(line);
    // At a line's start the previous word is the end of the previous line, or 0 on the first line.
    if (p <= start) return line > 0 ? text_->lineEnd(line - 1) : 0;
    return start + laidOut(line).layout.previousCursorPosition(p - start, QTextLayout::SkipWords);
}

TextPosition TextView::wordStart(TextPosition p) const {
    // Scans only within p's line, so a word never runs across a line break.
    const TextPosition lineStart = text_->lineStart(text_->lineOf(p));
    while (p > lineStart && isWordCharacter(text_->at(p - 1))) --p;
    return p;
}

TextPosition TextView::wordEnd(TextPosition p) const {
    const TextPosition lineEnd = text_->lineEnd(text_->lineOf(p));
    while (p < lineEnd && isWordCharacter(text_->at(p))) ++p;
    return p;
}

// ---- Events ------------------------------------------------------------------

namespace {

bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool TextView::event(QEvent* event) {
    // The view's own keys win over shortcuts of the window: copy, select
    // all and the navigation keys with Ctrl.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Navigation keys are claimed with any modifiers except Alt, so Alt combinations still
        // reach the window's menus.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            (isNavigationKey(key->key()) && !(key->modifiers() & Qt::AltModifier))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Without Shift, Left and Right with a selection jump to its edge instead of moving one step.
    const bool collapse = !shift && anchor_ != caret_;
    event->accept();
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else {
        switch (event->key()) {
        case Qt::Key_Left:
            if (ctrl) moveCaret(previousWord(caret_), shift);
            else if (collapse) moveCaret(selectionStart(), false);
            else {
                const int line = text_->lineOf(caret_);
                // At a line's start, Left goes to the end of the previous line, over the line
                // break in one step. Right does the same forwards.
                moveCaret(caret_ == text_->lineStart(line) && line > 0 ? text_->lineEnd(line - 1) : caret_ - 1, shift);
            }
            break;
        case Qt::Key_Right:
            if (ctrl) moveCaret(nextWord(caret_), shift);
            else if (collapse) moveCaret(selectionStart() + selectionLength(), false);
            else {
                const int line = text_->lineOf(caret_);
                moveCaret(caret_ == text_->lineEnd(line) && line + 1 < text_->lineCount() ? text_->lineStart(line + 1)
                                                                                         : caret_ + 1,
                          shift);
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            resolvePending();
            // The goal column is kept, so repeated Up and Down hold the caret's x.
            moveCaret(verticalMove(caret_, event->key() == Qt::Key_Up ? -1 : 1), shift, true);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The view turns a page and the caret keeps its place on screen.
            resolvePending();
            const int page = std::max(1, fullyVisibleLines() - 1) * (event->key() == Qt::Key_PageUp ? -1 : 1);
            // The target is taken from the caret before the view scrolls, so caret and view move
            // by the same number of rows and the caret keeps its place on screen.
            const TextPosition target = verticalMove(caret_, page);
            scrollByVisualLines(page);
            moveCaret(target, shift, true);
            break;
        }
        case Qt::Key_Home: moveCaret(ctrl ? 0 : visualLineStart(caret_), shift); break;
        case Qt::Key_End: moveCaret(ctrl ? text_->size() : visualLineEnd(caret_), shift); break;
        default: {
            // Typed characters never reach the text, nor do they page the
            // view as a blank would: they are swallowed here.
            const QString typed = event->text();
            // Printable characters without Ctrl, Alt or Meta, and Backspace, Delete, Return and
            // Enter, are accepted and dropped. Any other key is ignored, so it goes on to the
            // parent.
            const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                                   !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (!character && !(event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                                event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
                event->ignore();
        }
        }
    }
    // keyDown is emitted for every key, whether the view handled it or not.
    emit keyDown(event);
}

void TextView::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    emit keyUp(event);
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Shift extends the selection from the anchor. mousePressed is emitted for every button.
        moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
        dragging_ = true;
        dragPoint_ = event->position().toPoint();
    }
    emit mousePressed(event);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    // Beyond the top or bottom edge the view scrolls while the button is held.
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        if (!autoScroll_.isActive()) autoScroll_.start(50, this);
        return;
    }
    autoScroll_.stop();
    moveCaret(positionAt(dragPoint_), true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    autoScroll_.stop();
    // The X11 primary selection takes the new selection when the button is released.
    updateXSelection();
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const TextPosition p = positionAt(event->position().toPoint());
        // The word around p is selected. When p is not in a word, anchor and caret both land at p.
        anchor_ = wordStart(p);
        moveCaret(wordEnd(p), true);
        updateXSelection();
    }
    emit mousePressed(event);
}

void TextView::wheelEvent(QWheelEvent* event) {
    // The angle delta is accumulated and scrolls one step per 120 units, keeping the rest. Two
    // deltas of 60 give one step, which scrolls wheelScrollLines rows, upwards for a positive
    // delta.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    if (steps != 0) scrollByVisualLines(-steps * QApplication::wheelScrollLines());
    event->accept();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

void TextView::restartBlink() {
    caretOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    // Each phase of the blink lasts half the flash time. Without focus, or with a flash time of 0,
    // the caret stays on and does not blink.
    if (hasFocus() && flash > 0) blink_.start(flash / 2, this);
    else blink_.stop();
}

void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_;
        // Only the caret's rectangle, widened by 2 pixels on each side, is repainted.
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
    } else if (event->timerId() == autoScroll_.timerId()) {
        if (!dragging_) {
            autoScroll_.stop();
            return;
        }
        // Each tick scrolls one row towards the pointer and drags the caret to the edge row under
        // the pointer's x.
        const bool up = dragPoint_.y() < 0;
        scrollByVisualLines(up ? -1 : 1);
        moveCaret(positionAt(QPoint(dragPoint_.x(), up ? 0 : viewport()->height() - 1)), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Verse numbers stand between two TABs: keep the columns narrow and
        // proportional to the font. The text at the top stays at the top.
        tabDistance_ = QFontMetricsF(font()).averageCharWidth() * 4;
        // Measured before the layouts are dropped, because the caret's rectangle depends on them.
        const bool caretInView = hasFinalSize() && cursorRect().intersects(viewport()->rect());
        const TextPosition topAt = topPosition();
        invalidateLayouts();
        if (hasFinalSize()) {
            top_ = {};
            // The row holding the character that was at the top comes back to the top under the
            // new font.
            setTop(visualLineOf(topAt));
            if (caretInView) scrollCaretIntoView();
        }
        updateScrollBar();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void TextView::resizeEvent(QResizeEvent* event) {
    // The geometry as it was: the character at the top and whether the
    // caret was on screen, kept through the new wrapping.
    const TextPosition topAt = topPosition();
    // The caret's visibility is taken from the last paint, since the viewport already has its new
    // size here.
    const bool caretInView = caretInSight_;
    QAbstractScrollArea::resizeEvent(event);
    maxTop_.reset();
    if (!hasFinalSize()) return;
    // A held request is left to decide the top on its own, instead of the old top character.
    if (pending_ == Pending::None) {
        top_ = {};
        setTop(visualLineOf(topAt));
        if (caretInView) scrollCaretIntoView();
    }
    updateScrollBar();
}

void TextView::paintEvent(QPaintEvent* event) {
    resolvePending();
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::Text));
    QTextLayout::FormatRange selection;
    selection.format.setBackground(palette().brush(group, QPalette::Highlight));
    selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    const TextPosition selStart = selectionStart(), selEnd = selStart + selectionLength();
    const bool drawCaret = hasFocus() && caretOn_;

    // y starts above the viewport by the top row's offset within its line, so that line's earlier
    // rows lie out of sight. With 16-pixel rows and the top at row 2, y = 2 − 32 = −30.
    qreal y = kTopMargin - laidOut(top_.line).layout.lineAt(top_.sub).y();
    const qreal bottom = viewport()->height();
    caretInSight_ = false;
    int line = top_.line;
    for (; line < text_->lineCount() && y < bottom; ++line) {
        const LineLayout& laid = laidOut(line);
        const TextPosition lineStart = text_->lineStart(line), lineEnd = text_->lineEnd(line);
        if (caret_ >= lineStart && caret_ <= lineEnd) {
            const QTextLine caretLine = laid.layout.lineForTextPosition(caret_ - lineStart);
            // Set only when the caret's whole row lies inside the viewport; resizeEvent reads it.
            caretInSight_ = caretLine.isValid() && y + caretLine.y() >= 0 &&
                            y + caretLine.y() + caretLine.height() <= bottom;
        }
        // Lines that end above the clip rectangle are skipped, but y still advances past them.
        if (y + laid.height >= clip.top()) {
            QList<QTextLayout::FormatRange> selections;
            if (selStart < lineEnd && selEnd > lineStart) {
                selection.start = std::max(selStart, lineStart) - lineStart;
                selection.length = std::min(selEnd, lineEnd) - lineStart - selection.start;
                selections.append(selection);
            }
            const QPointF origin(kLeftMargin, y);
            laid.layout.draw(&painter, origin, selections, clip);
            // The line break counts as selected when the selection runs past this line's end.
            if (selStart <= lineEnd && selEnd > lineEnd) {
                // The selected line break shows as a blank's width.
                const QTextLine last = laid.layout.lineAt(laid.layout.lineCount() - 1);
                painter.fillRect(QRectF(origin.x() + last.x() + last.naturalTextWidth(), y + last.y(),
                                        QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')), last.height()),
                                 selection.format.background());
            }
            if (drawCaret && caret_ >= lineStart && caret_ <= lineEnd)
                laid.layout.drawCursor(&painter, origin, caret_ - lineStart, 1);
        }
        y += laid.height;
    }
    if (!painted_) {
        painted_ = true;
        // firstPainted is emitted once, after the first paint has returned, through a queued
        // single shot.
        QTimer::singleShot(0, this, &TextView::firstPainted);
    }
    // Keep the laid-out lines of this screen and its neighbourhood only, and
    // the last screenful, laid out ahead for a jump to the end.
    if (layouts_.size() > 600) {
        const int keepFrom = top_.line - 100, keepTo = line + 100;
        const int endFrom = maxTop_ ? maxTop_->line : text_->lineCount();
        for (auto it = layouts_.begin(); it != layouts_.end();) {
            if ((it->first < keepFrom || it->first > keepTo) && it->first < endFrom) it = layouts_.erase(it);
            else ++it;
        }
    }
    // Once the screen is painted, lay out the end of the text while idle, so
    // that a jump there only paints.
    if (!maxTop_ && !endLayoutPending_) {
        endLayoutPending_ = true;
        QTimer::singleShot(0, this, [this] {
            endLayoutPending_ = false;
            if (isVisible()) maxTop();
        });
    }
}

void TextView::notifyAccessibility(bool selectionChanged) {
    // Nothing is sent unless assistive technology is active. The caret event is always sent; the
    // selection event only when asked for.
    if (!QAccessible::isActive()) return;
    QAccessibleTextCursorEvent moved(this, caret_);
    QAccessible::updateAccessibility(&moved);
    if (selectionChanged) {
        QAccessibleTextSelectionEvent selected(this, selectionStart(), selectionStart() + selectionLength());
        QAccessible::updateAccessibility(&selected);
    }
}

}  // namespace kelvora
