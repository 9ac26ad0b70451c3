#pragma once
// The parallel-passage panel: the list "Prl" under the book tree names the
// passages parallel to the verse under the caret; a click on one shows it
// (and the last item leads back to the verse). The checkable command
// "Параллельные места" switches the panel on and off; its checked state is
// the one record of whether the panel is on.
#include <QObject>
#include <optional>

#include "app/reader_state.h"

class QListWidget;

namespace kelvora {

class ReaderActions;
class TextView;

class ParallelPanel : public QObject {
    Q_OBJECT
public:
    // The list is made as a child of `parent`, hidden.
    ParallelPanel(ReaderState& state, const ReaderActions& actions, TextView* view, QWidget* parent);

    QListWidget* list() const { return list_; }
    bool on() const;
    // From now on the embedded index of parallel passages may be read: it is
    // read at the first look-up, so a reader who never turns the panel on
    // never holds it (about 4 MB).
    void allowIndex();
    // Fills the list for the located verse; called after each locate that
    // reached a verse while the panel is on.
    void lookUp();

signals:
    // The reader chose a passage: show it without relocating (none: a passage
    // the text does not hold, the view stays), then record the place.
    void passageChosen(const std::optional<ParallelJump>& jump);
    // The panel was switched: locate again, which fills the list while it is on.
    void switched();

private:
    void follow(bool on);
    void showChosenPassage();

    ReaderState& state_;
    TextView* view_;
    QListWidget* list_ = nullptr;
    bool on_ = false;
    bool filling_ = false;
    bool indexAllowed_ = false;
};

}  // namespace kelvora
