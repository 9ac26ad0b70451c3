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
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "app/text_view.h"

namespace kelvora {
namespace {

constexpr int kDesignedWidth = 664;
constexpr int kDesignedHeight = 415;

QString u8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

CommentaryWindow::CommentaryWindow(ReaderState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("TolkovForm");
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // The designed face in the desktop's font size, never smaller than the
    // main text's 9 points; the commentary's own rich text may set others.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(std::max(QApplication::font().pointSizeF(), 9.0));
    setFont(font);
    resize(kDesignedWidth, kDesignedHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kDesignedWidth / 2, kDesignedHeight / 2));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel1_ = new QFrame(this);
    panel1_->setObjectName("Panel1");
    panel1_->setFrameShape(QFrame::Panel);
    panel1_->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);

    tolR_ = new QTextEdit(panel1_);
    tolR_->setObjectName("TolR");
    tolR_->setReadOnly(true);
    // Read-only, yet with a caret: the keyboard moves through the text and selects.
    tolR_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tolR_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tolR_->setLineWrapMode(QTextEdit::WidgetWidth);
    tolR_->setUndoRedoEnabled(false);
    panelLayout->addWidget(tolR_);
    layout->addWidget(panel1_, 1);

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    layout->addWidget(statusBar1_);

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName("PopupMenu1");
    n1_ = popupMenu1_->addAction(u8("Найти текст"));
    n1_->setObjectName("N1");
    connect(n1_, &QAction::triggered, this, &CommentaryWindow::n1Click);
    tolR_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tolR_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popupMenu1_->popup(tolR_->viewport()->mapToGlobal(pos)); });

    // The find dialog is created before this window: it searches this text
    // while this window is shown and not minimised.
    if (state_.findForm)
        state_.findForm->setCommentarySearch(
            [this](const QString& text, TextPosition start) { return findText(text, start); });
}

void CommentaryWindow::readTolk(std::string_view bytes) {
    if (state_.mainForm) {
        QPalette pal = tolR_->palette();
        pal.setColor(QPalette::Base, state_.mainForm->view()->palette().color(QPalette::Base));
        tolR_->setPalette(pal);
    }
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
    setWindowTitle(qs(state_.selectedNodeText));
    content::readContent(bytes, *tolR_->document());
    tolR_->moveCursor(QTextCursor::Start);
    tolR_->verticalScrollBar()->setValue(0);
}

bool CommentaryWindow::findText(const QString& text, TextPosition startWithoutSelection) {
    const QTextCursor current = tolR_->textCursor();
    const int start = current.hasSelection() ? current.selectionEnd() : startWithoutSelection;
    const int end = tolR_->document()->characterCount() - 1;  // without the closing paragraph mark
    if (text.isEmpty() || start < 0 || start >= end) return false;
    const QTextCursor found = tolR_->document()->find(text, start, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return false;
    tolR_->setTextCursor(found);
    tolR_->ensureCursorVisible();
    activateWindow();
    tolR_->setFocus();
    // The find dialog stays in sight above this window for "Найти далее".
    if (state_.findForm && state_.findForm->isVisible()) state_.findForm->raise();
    return true;
}

void CommentaryWindow::n1Click() {
    if (state_.mainForm) state_.mainForm->findClick();
}

}  // namespace kelvora
