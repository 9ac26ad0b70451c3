/*
 * Builds the commentary tool window and fills it. The constructor lays out a sunken frame around a
 * read-only text view above a status bar, sizes the window to its designed size, centres it on the
 * primary screen, and gives the view a context menu that starts empty. showText() brings the
 * window forward, titles it from state_.selectedNodeText and replaces the view's document through
 * content::readContent. findText() searches that same document forward from the selection, or from
 * a given start.
 */
#include "app/commentary_window.h"

#include <algorithm>

#include <QApplication>

#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/content/rtf_reader.h"
#include "app/look.h"
#include "app/qt_text.h"

namespace kelvora {
namespace {

// The designed size is used twice, for the first size and for the offset that centres it; e.g. the
// top-left corner lands 332 by 207 pixels up and left of the screen's centre.
constexpr int kDesignedWidth = 664;
constexpr int kDesignedHeight = 415;

}  // namespace

CommentaryWindow::CommentaryWindow(ReaderState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("TolkovForm");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The designed face in the desktop's font size, never smaller than the
    // main text's 9 points; the commentary's own rich text may set others.
    QFont font = look::sansFont(0);
    // The desktop's size wins when it is larger: a desktop of 8 points gives 9 here, and one of 11
    // points gives 11.
    font.setPointSizeF(std::max(QApplication::font().pointSizeF(), 9.0));
    setFont(font);
    resize(kDesignedWidth, kDesignedHeight);
    // Without a primary screen the window keeps the position the window system gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kDesignedWidth / 2, kDesignedHeight / 2));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* frame = new QFrame(this);
    frame->setObjectName("Panel1");
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);

    textView_ = new QTextEdit(frame);
    textView_->setObjectName("TolR");
    textView_->setReadOnly(true);
    // Read-only, yet with a caret: the keyboard moves through the text and selects.
    textView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView_->setLineWrapMode(QTextEdit::WidgetWidth);
    textView_->setUndoRedoEnabled(false);
    frameLayout->addWidget(textView_);
    // Stretch 1 gives the frame all the height that the status bar does not take.
    layout->addWidget(frame, 1);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar1");
    layout->addWidget(statusBar);

    // The menu's command (find) is added by whoever owns the commands.
    viewMenu_ = new QMenu(this);
    viewMenu_->setObjectName("PopupMenu1");
    textView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { viewMenu_->popup(textView_->viewport()->mapToGlobal(pos)); });
}

void CommentaryWindow::showText(std::string_view bytes, const QColor& background) {
    // The background is set before the text is read, so the new text never appears on the previous
    // colour.
    look::setRoleColor(textView_, QPalette::Base, background);
    // A minimised window is restored rather than merely shown, because show() alone would leave it
    // minimised and so not searchable.
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
    // The title comes from the shared state's last opened node, set by the caller before this
    // call.
    setWindowTitle(qs(state_.selectedNodeText));
    content::readContent(bytes, *textView_->document());
    // Putting the caret at the start also clears any selection, so the next find starts from its
    // given position and not from an old match.
    textView_->moveCursor(QTextCursor::Start);
    textView_->verticalScrollBar()->setValue(0);
}

bool CommentaryWindow::findText(const QString& text, TextPosition startWithoutSelection) {
    const QTextCursor current = textView_->textCursor();
    const int start = current.hasSelection() ? current.selectionEnd() : startWithoutSelection;
    // characterCount counts the document's closing paragraph separator, so "abc" gives 4 and end
    // is 3.
    const int end = textView_->document()->characterCount() - 1;  // without the closing paragraph mark
    // An empty pattern, a negative start, or a start at or past the end fails without touching the
    // view.
    if (text.isEmpty() || start < 0 || start >= end) return false;
    // A miss returns a null cursor, and the view keeps its old selection.
    const QTextCursor found = textView_->document()->find(text, start, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return false;
    textView_->setTextCursor(found);
    textView_->ensureCursorVisible();
    // The window is activated and the view focused so that the found selection is where the
    // keyboard acts next.
    activateWindow();
    textView_->setFocus();
    return true;
}

}  // namespace kelvora
