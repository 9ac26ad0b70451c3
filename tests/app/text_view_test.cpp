// The text view's own geometry and keys on the whole text: positions and
// points, wrapped lines, the top after a jump, the caret kept in sight,
// selection and the accessible text.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "app/text_view.h"

using namespace kelvora;

namespace {

// The first verse line at least this long (it wraps several times in a
// narrow view).
int longVerseLine(const ScriptureText& text, size_t length) {
    for (int line = 0; line < text.lineCount(); ++line)
        if (text.line(line).size() >= length && text.line(line)[0] == '\t') return line;
    return -1;
}

class Window {
public:
    Window() {
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new TextView(&frame);
        layout->addWidget(view);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(9);
        font.setBold(true);
        view->setFont(font);
        view->loadText(ScriptureText::embedded());
        frame.resize(420, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        view->setFocus();
    }
    const ScriptureText& text() const { return view->text(); }
    QRect viewport() const { return view->viewport()->rect(); }
    bool caretInView() const { return viewport().contains(view->cursorRect()); }

    QWidget frame;
    TextView* view = nullptr;
};

}  // namespace

class TextViewTest : public QObject {
    Q_OBJECT
private slots:
    void pointsAndPositionsRoundTripAcrossWrappedLines();
    void wrappedVerseHangsUnderItsText();
    void showRangePutsThePlaceOnTop();
    void caretStaysInSightAfterFontChangeAndResize();
    void upAndDownKeepTheColumnAcrossWrappedLines();
    void keysMoveAndSelect();
    void mouseDragSelectsAcrossLines();
    void scrollBarStepsByWrappedLine();
    void findAndFormats();
    void accessibleTextReportsCaretAndLine();
};

void TextViewTest::pointsAndPositionsRoundTripAcrossWrappedLines() {
    Window w;
    const int line = longVerseLine(w.text(), 400);
    QVERIFY(line > 0);
    const TextPosition start = w.text().lineStart(line), end = w.text().lineEnd(line);
    w.view->showRange(w.text().lineStart(line - 1), w.text().lineStart(line - 1));
    // Every position of the verse and of the lines around it, the wrap
    // points included, comes back from the point where its caret stands.
    for (TextPosition p = w.text().lineStart(line - 1); p <= w.text().lineEnd(line + 1); ++p) {
        if (p == w.text().lineEnd(line - 1) + 1 || p == end + 1) continue;  // the LF of a line break
        const QRect r = w.view->cursorRect(p);
        QVERIFY2(w.viewport().contains(r.center()), qPrintable(QString::number(p)));
        QCOMPARE(w.view->positionAt(r.center()), p);
    }
    // Past the end of a line's text, and below the last line, the nearest place.
    const QRect first = w.view->cursorRect(start);
    QCOMPARE(w.view->positionAt(QPoint(w.viewport().width() - 1, first.center().y() - first.height())),
             w.text().lineEnd(line - 1));
}

void TextViewTest::wrappedVerseHangsUnderItsText() {
    Window w;
    const int line = longVerseLine(w.text(), 400);
    const TextPosition start = w.text().lineStart(line);
    w.view->showRange(start, start);
    const std::string_view verse = w.text().line(line);
    const TextPosition textStart = start + static_cast<TextPosition>(verse.find('\t', 1)) + 1;
    const int textX = w.view->cursorRect(textStart).x();
    QVERIFY(textX > w.view->cursorRect(start).x() + 10);
    // The wrapped lines begin where the verse's text begins, not under its number.
    int wrappedLines = 0;
    for (TextPosition p = textStart + 1; p < w.text().lineEnd(line); ++p) {
        const QRect r = w.view->cursorRect(p), before = w.view->cursorRect(p - 1);
        if (r.y() > before.y()) {
            ++wrappedLines;
            QCOMPARE(r.x(), textX);
        }
    }
    QVERIFY(wrappedLines >= 2);
}

void TextViewTest::showRangePutsThePlaceOnTop() {
    Window w;
    const ScriptureText& t = w.text();
    const int longLine = longVerseLine(t, 400);
    const TextPosition inThirdWrappedLine = [&] {
        w.view->showRange(t.lineStart(longLine), t.lineStart(longLine));
        TextPosition p = t.lineStart(longLine) + 1;
        for (int wraps = 0; p < t.lineEnd(longLine); ++p)
            if (w.view->cursorRect(p).y() > w.view->cursorRect(p - 1).y() && ++wraps == 2) break;
        return p + 2;
    }();
    struct Case {
        TextPosition position;
        int topLine, topWrappedLine;
    };
    const Case cases[] = {
        {0, 0, 0},
        {t.lineStart(1000) + 3, 1000, 0},
        {t.lineStart(longLine), longLine, 0},
        {inThirdWrappedLine, longLine, 2},  // a place inside a long verse: its wrapped line on top
    };
    for (const Case& c : cases) {
        w.view->showRange(t.size() - 7, t.size() - 7);
        w.view->showRange(c.position, c.position);
        QCOMPARE(w.view->selectionStart(), c.position);
        QCOMPARE(w.view->selectionLength(), 0);
        QCOMPARE(w.view->firstVisibleLine(), c.topLine);
        QCOMPARE(w.view->firstVisibleWrappedLine(), c.topWrappedLine);
        QVERIFY(w.caretInView());
    }
    // A place in the last screenful stays where the end view shows it.
    w.view->showRange(t.size(), t.size());
    const int endTop = w.view->firstVisibleLine();
    QVERIFY(endTop < t.lineCount() - 3);
    w.view->showRange(t.lineStart(t.lineCount() - 2), t.lineStart(t.lineCount() - 2));
    QCOMPARE(w.view->firstVisibleLine(), endTop);
    QVERIFY(w.caretInView());
    QCOMPARE(w.view->positionAt(QPoint(5, w.viewport().height() - 1)), t.size());
}

void TextViewTest::caretStaysInSightAfterFontChangeAndResize() {
    Window w;
    const int line = longVerseLine(w.text(), 400);
    const TextPosition start = w.text().lineStart(line);
    w.view->showRange(start, start);
    // The caret near the bottom of the page.
    const TextPosition caret = w.view->positionAt(QPoint(100, w.viewport().height() - 20));
    w.view->select(caret, caret);
    QVERIFY(w.caretInView());
    QFont font = w.view->font();
    for (int size : {26, 8, 14}) {
        font.setPointSize(size);
        w.view->setFont(font);
        QVERIFY2(w.caretInView(), qPrintable(QString::number(size)));
        QCOMPARE(w.view->selectionStart(), caret);
    }
    for (QSize size : {QSize(250, 200), QSize(700, 500), QSize(300, 120)}) {
        w.frame.resize(size);
        QTRY_COMPARE(w.view->size(), size);
        QVERIFY2(w.caretInView(), qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    }
}

void TextViewTest::upAndDownKeepTheColumnAcrossWrappedLines() {
    Window w;
    const ScriptureText& t = w.text();
    const int line = longVerseLine(t, 400);
    const TextPosition textStart = t.lineStart(line) + static_cast<TextPosition>(t.line(line).find('\t', 1)) + 1;
    const TextPosition from = textStart + 10;
    w.view->showRange(from, from);
    const int x = w.view->cursorRect().x();
    // Down walks the wrapped lines of the verse one by one at about the same x,
    // then leaves for the next text line; Up comes back the same way.
    std::vector<TextPosition> visited{from};
    for (int i = 0; i < 12 && t.lineOf(w.view->selectionStart()) == line; ++i) {
        const QRect before = w.view->cursorRect();
        QTest::keyClick(w.view, Qt::Key_Down);
        const QRect after = w.view->cursorRect();
        QCOMPARE(after.y(), before.y() + before.height());
        if (t.lineOf(w.view->selectionStart()) == line) QVERIFY(std::abs(after.x() - x) < 16);
        visited.push_back(w.view->selectionStart());
    }
    QCOMPARE(t.lineOf(visited.back()), line + 1);
    QVERIFY(visited.size() >= 4);
    for (size_t i = visited.size() - 1; i > 0; --i) {
        QTest::keyClick(w.view, Qt::Key_Up);
        if (t.lineOf(visited[i - 1]) == line) QVERIFY(std::abs(w.view->cursorRect().x() - x) < 16);
    }
    QCOMPARE(w.view->selectionStart(), from);
}

void TextViewTest::keysMoveAndSelect() {
    Window w;
    const ScriptureText& t = w.text();
    struct Case {
        TextPosition from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TextPosition caret, anchor;
    };
    const TextPosition l1 = t.lineStart(1), l2 = t.lineStart(2);  // "Гл.1" and verse 1 of Genesis
    const Case cases[] = {
        {l1, Qt::Key_Left, Qt::NoModifier, t.lineEnd(0), t.lineEnd(0)},  // over the line break: CR LF counts two
        {t.lineEnd(1), Qt::Key_Right, Qt::NoModifier, l2, l2},
        {l2, Qt::Key_Right, Qt::ShiftModifier, l2 + 1, l2},
        {l1, Qt::Key_Down, Qt::ShiftModifier, l2, l1},
        {l2 + 5, Qt::Key_Home, Qt::NoModifier, l2, l2},
        {l1, Qt::Key_End, Qt::ShiftModifier, t.lineEnd(1), l1},
        {l2 + 5, Qt::Key_End, Qt::ControlModifier, t.size(), t.size()},
        {t.size(), Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {0, Qt::Key_Up, Qt::NoModifier, 0, 0},
        {t.size(), Qt::Key_Down, Qt::NoModifier, t.size(), t.size()},
    };
    for (const Case& c : cases) {
        w.view->select(c.from, c.from);
        QTest::keyClick(w.view, c.key, c.modifiers);
        QCOMPARE(w.view->caretPosition(), c.caret);
        QCOMPARE(w.view->selectionStart(), std::min(c.caret, c.anchor));
        QVERIFY(w.caretInView());
    }
    // Ctrl+Right steps over a word of the verse; Ctrl+A selects the whole text.
    const TextPosition verse = l2 + static_cast<TextPosition>(t.line(2).find('\t', 1)) + 1;
    w.view->select(verse, verse);
    QTest::keyClick(w.view, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(t.at(w.view->caretPosition() - 1), ' ');
    QTest::keyClick(w.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.view->selectionStart(), 0);
    QCOMPARE(w.view->selectionLength(), t.size());
    // Page down turns the page: the top moves, the caret stays in sight.
    w.view->showRange(l2, l2);
    const int top = w.view->firstVisibleLine();
    QTest::keyClick(w.view, Qt::Key_PageDown);
    QVERIFY(w.view->firstVisibleLine() > top + 5);
    QVERIFY(w.caretInView());
    QTest::keyClick(w.view, Qt::Key_PageUp);
    QCOMPARE(w.view->firstVisibleLine(), top);
    QCOMPARE(w.view->selectionStart(), l2);
}

void TextViewTest::mouseDragSelectsAcrossLines() {
    Window w;
    const ScriptureText& t = w.text();
    w.view->showRange(0, 0);
    const TextPosition from = t.lineStart(2) + 8, to = t.lineStart(4) + 12;
    const QPoint a = w.view->cursorRect(from).center(), b = w.view->cursorRect(to).center();
    QTest::mousePress(w.view->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, w.view->viewport()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.view->viewport(), &move);
    QTest::mouseRelease(w.view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    QCOMPARE(w.view->selectionStart(), from);
    QCOMPARE(w.view->selectionLength(), to - from);
    QCOMPARE(w.view->selectedText(), std::string(t.bytes().substr(static_cast<size_t>(from), static_cast<size_t>(to - from))));
    // A double click selects the word under the pointer (the second word of
    // the verse, after a one-letter word and a blank).
    const TextPosition word = t.lineStart(2) + static_cast<TextPosition>(t.line(2).find('\t', 1)) + 3;
    QCOMPARE(t.at(word - 1), ' ');
    QTest::mouseDClick(w.view->viewport(), Qt::LeftButton, Qt::NoModifier, w.view->cursorRect(word + 2).center());
    QCOMPARE(w.view->selectionStart(), word);
    QCOMPARE(t.at(w.view->selectionStart() + w.view->selectionLength()), ' ');
}

void TextViewTest::scrollBarStepsByWrappedLine() {
    Window w;
    const int line = longVerseLine(w.text(), 400);
    w.view->showRange(w.text().lineStart(line), w.text().lineStart(line));
    QScrollBar* bar = w.view->verticalScrollBar();
    QCOMPARE(bar->value(), line);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w.view->firstVisibleLine(), line);
    QCOMPARE(w.view->firstVisibleWrappedLine(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(w.view->firstVisibleWrappedLine(), 0);
    // Dragging the handle brings text lines to the top; the end stops at the last screenful.
    bar->setValue(5000);
    QCOMPARE(w.view->firstVisibleLine(), 5000);
    bar->setValue(bar->maximum());
    w.view->select(w.text().size(), w.text().size());
    QVERIFY(w.caretInView());
    QCOMPARE(bar->value(), bar->maximum());
}

void TextViewTest::findAndFormats() {
    Window w;
    const ScriptureText& t = w.text();
    const std::string word = t.line(2).size() > 10 ? std::string(t.line(2).substr(5, 6)) : std::string();
    const TextPosition at = t.lineStart(2) + 5;
    struct Case {
        std::string what;
        TextPosition start, length, found;
    };
    const Case cases[] = {
        {word, 0, t.size(), at},
        {word, at, 6, at},                 // just fits
        {word, at, 5, -1},                 // one short
        {word, at + 1, t.size(), t.bytes().find(word, static_cast<size_t>(at) + 1) == std::string::npos
                                     ? -1 : static_cast<TextPosition>(t.bytes().find(word, static_cast<size_t>(at) + 1))},
        {"\r\n", 0, 100, t.lineEnd(0)},    // a line break is two characters of the text
        {"", 0, 100, -1},
    };
    for (const Case& c : cases) QCOMPARE(w.view->find(c.what, c.start, c.length), c.found);

    // Formats merge: a red underline over a part, then a colour over all.
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontUnderline(true);
    w.view->formatRange(at, 4, red);
    QVERIFY(w.view->charFormatAt(at + 3).fontUnderline());
    QVERIFY(!w.view->charFormatAt(at + 4).fontUnderline());
    QTextCharFormat ink;
    ink.setForeground(QColor(0, 0, 200));
    w.view->formatRange(0, t.size(), ink);
    QCOMPARE(w.view->charFormatAt(at).foreground().color(), QColor(0, 0, 200));
    QVERIFY(w.view->charFormatAt(at).fontUnderline());
    QCOMPARE(w.view->charFormatAt(t.size() - 3).foreground().color(), QColor(0, 0, 200));
}

void TextViewTest::accessibleTextReportsCaretAndLine() {
    Window w;
    const ScriptureText& t = w.text();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.view);
    QVERIFY(a);
    QAccessibleTextInterface* text = a->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), t.size());
    const TextPosition p = t.lineStart(2) + 9;
    w.view->select(p, p + 3);
    QCOMPARE(text->cursorPosition(), p + 3);
    QCOMPARE(text->selectionCount(), 1);
    int s = 0, e = 0;
    text->selection(0, &s, &e);
    QCOMPARE(s, p);
    QCOMPARE(e, p + 3);
    // The line at the caret: the verse with its line break.
    QCOMPARE(text->textAtOffset(p, QAccessible::LineBoundary, &s, &e), qs(t.line(2)) + "\r\n");
    QCOMPARE(s, t.lineStart(2));
    QCOMPARE(text->textBeforeOffset(p, QAccessible::LineBoundary, &s, &e), qs(t.line(1)) + "\r\n");
    QCOMPARE(text->text(t.lineStart(1), t.lineEnd(1)), qs(t.line(1)));
    text->setCursorPosition(t.lineStart(3));
    QCOMPARE(w.view->selectionStart(), t.lineStart(3));
    QCOMPARE(w.view->selectionLength(), 0);
}

QTEST_MAIN(TextViewTest)
#include "text_view_test.moc"
