#pragma once
// The commentary window "TolkovForm": shows one commentary or supplement from
// a content library at a time, in the read-only view "TolR" whose context
// menu offers the find dialog. While this window is shown and not minimised,
// the find dialog searches its text instead of the scripture text.
#include <QString>
#include <QWidget>
#include <string_view>

#include "app/reader_state.h"

class QAction;
class QFrame;
class QMenu;
class QStatusBar;
class QTextEdit;

namespace kelvora {

class CommentaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit CommentaryWindow(ReaderState& state, QWidget* parent = nullptr);

    QTextEdit* view() const { return tolR_; }
    QMenu* viewMenu() const { return popupMenu1_; }

    // Shows a text read from a content library: the view takes the main text
    // view's background, the window comes up under the label of the tree node
    // last opened, and the text replaces whatever was shown before. The bytes
    // are rich text (RTF) or else plain Windows-1251 text.
    void readTolk(std::string_view bytes);

    // The commentary search of the find dialog: looks for `text`, letter case
    // exact, from the end of the view's selection, or from `startWithoutSelection`
    // when nothing is selected, to the end of the text. On a hit it selects
    // the occurrence, scrolls it into view, gives the view the focus and
    // returns true; otherwise it changes nothing and returns false.
    bool findText(const QString& text, TextPosition startWithoutSelection);

public slots:
    void n1Click();  // "Найти текст": the find dialog

private:
    ReaderState& state_;
    QFrame* panel1_ = nullptr;
    QTextEdit* tolR_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QAction* n1_ = nullptr;
};

}  // namespace kelvora
