// Go to verse and chapter steps.
#include "app/goto_dialog.h"
#include "app/main_window.h"
#include "app/text_view.h"
#include "core/goto_keys.h"

namespace kelvora {

void MainWindow::toolButton11Click() {
    // Showing never refills the lists: they keep the reader's last choice.
    GotoDialog* dialog = state_.gotoForm;
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::goToChapterVerse(const std::string& chapterKey, const std::string& verseKey,
                                  TextPosition startPos) {
    if (!state_.text) return;
    std::optional<GoToTarget> target = kelvora::goToChapterVerse(*state_.text, chapterKey, verseKey, startPos);
    if (!target) return;
    // The chapter first, then the verse (or the chapter line when the chapter
    // lacks the verse), so the view comes to rest with the verse at the top.
    showRange(target->chapterPosition, target->chapterPosition);
    showRange(target->versePosition, target->versePosition);
    locateReference();
    recordPlace();
}

void MainWindow::toolButton2Click() {
    if (auto jump = previousChapter(state_.locator.current, state_.catalogue))
        goToChapterVerse(jump->chapterKey, jump->verseKey, jump->startPos);
}

void MainWindow::toolButton4Click() {
    if (auto jump = nextChapter(state_.locator.current, state_.catalogue))
        goToChapterVerse(jump->chapterKey, jump->verseKey, jump->startPos);
}

}  // namespace kelvora
