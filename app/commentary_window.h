#pragma once
// The commentary window "TolkovForm": shows one commentary or supplement from
// a content library at a time, in the read-only view "TolR", whose context
// menu offers the find command. While this window is shown and not
// minimised, the find dialog searches its text instead of the scripture text.
#include <QString>
#include <QWidget>
#include <string_view>

#include "app/reader_state.h"

class QMenu;
class QTextEdit;

namespace kelvora {

class CommentaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommentaryWindow(ReaderState& state, QWidget* parent = nullptr);

    QTextEdit* view() const { return textView_; }
    QMenu* viewMenu() const { return viewMenu_; }
    // True while the find dialog should search this text: shown, not minimised.
    bool searchable() const { return isVisible() && !isMinimized(); }

    // Shows a text read from a content library: the window comes up under the
    // label of the tree node last opened, the view with the given background,
    // and the text replaces whatever was shown before. The bytes are rich
    // text (RTF) or else plain Windows-1251 text.
    void showText(std::string_view bytes, const QColor& background);

    // Looks for `text`, letter case exact, from the end of the view's
    // selection, or from `startWithoutSelection` when nothing is selected, to
    // the end of the text. On a hit it selects the occurrence, scrolls it into
    // view, gives the view the focus and returns true; otherwise it changes
    // nothing and returns false.
    bool findText(const QString& text, TextPosition startWithoutSelection);

private:
    ReaderState& state_;
    QTextEdit* textView_ = nullptr;
    QMenu* viewMenu_ = nullptr;
};

}  // namespace kelvora
