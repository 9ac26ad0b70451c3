// The yardstick of the start-up runner: a bare QPlainTextEdit that holds the
// same text (Windows-1251 converted, one line break per CR LF), in the same
// font, maximised, timed like the reader. See start_child.h.
#include <QPlainTextEdit>
#include <QScreen>

#include "core/cp1251.h"
#include "core/embedded_resources.h"
#include "start_child.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string_view bytes = kelvora::resources::bible();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    qsizetype n = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text[n++] = QChar(static_cast<char16_t>(kelvora::cp1251::toUnicode(static_cast<unsigned char>(bytes[i]))));
    }
    text.truncate(n);

    QPlainTextEdit editor;
    // Read-only with a caret that the keys move, as a reading view is.
    editor.setReadOnly(true);
    editor.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setBold(true);
    editor.setFont(font);
    const QRect full = QApplication::primaryScreen()->availableGeometry();
    editor.setGeometry(full);  // its final size before the text, so it wraps once
    editor.setPlainText(text);
    editor.showMaximized();
    const std::vector<startchild::Interaction> interactions = {
        {"font", nullptr,
         [&](int i) {
             QFont f = editor.font();
             f.setPointSize(i % 2 ? 9 : 14);
             editor.setFont(f);
         }},
        {"end", [&](int) { editor.moveCursor(QTextCursor::Start); },
         [&](int) { QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier); }},
        {"pagedown", [&](int i) { if (i == 0) editor.moveCursor(QTextCursor::Start); },
         [&](int) { QTest::keyClick(&editor, Qt::Key_PageDown); }},
        {"resize", [&](int i) { if (i == 0) editor.setWindowState(Qt::WindowNoState); },
         [&](int i) { editor.setGeometry(i % 2 ? full : full.adjusted(0, 0, -300, -200)); }},
    };
    return startchild::run(argc, argv, editor.viewport(), interactions);
}
