// The parallel-passage panel: the list Prl under the book tree names the
// passages parallel to the verse under the caret, a click on one shows it
// (and the last item leads back to the verse), and ParalBut switches the
// panel on and off.
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <string>

#include "app/main_window.h"
#include "app/text_view.h"

namespace kelvora {

void MainWindow::loadParallelIndex() {
    state_.parallelIndex = &ParallelIndex::embedded();

    // A click on an item shows its passage, even when the item was already
    // selected. The arrow keys (and the other keys that move the selection)
    // act as clicks on the item they reach. While a mouse button is down the
    // selection follows the pointer, and the click on release does the jump.
    connect(prl_, &QListWidget::itemClicked, this, &MainWindow::prlClick);
    connect(prl_, &QListWidget::itemSelectionChanged, this, [this] {
        if (fillingParallelList_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        if (prl_->selectedItems().isEmpty()) return;
        prlClick();
    });
}

void MainWindow::parallelLookup() {
    static const ParallelIndex nothingLoaded;
    const ParallelIndex& index = state_.parallelIndex ? *state_.parallelIndex : nothingLoaded;
    // The located book: the book of the caret line, as the locator found it.
    const std::string bookText = std::to_string(state_.catalogue.bookAt(r_->selectionStart()));
    const Reference& current = state_.locator.current;
    const std::vector<std::string> shown = state_.parallelList.items;
    kelvora::parallelLookup(index, state_.catalogue, bookText, current.chapter, current.verse, state_.parallelList);

    // This runs on every key in the text: when the verse's list is the one on
    // show, only drop the selection and go back to the top.
    fillingParallelList_ = true;
    if (shown == state_.parallelList.items && prl_->count() == static_cast<int>(shown.size())) {
        prl_->setCurrentRow(-1);
        prl_->clearSelection();
        prl_->scrollToTop();
        fillingParallelList_ = false;
        return;
    }
    // Otherwise the list is rebuilt: no item selected, scrolled to the top.
    prl_->setUpdatesEnabled(false);
    prl_->clear();
    for (const std::string& item : state_.parallelList.items) prl_->addItem(qs(item));
    prl_->setUpdatesEnabled(true);
    fillingParallelList_ = false;
}

void MainWindow::parallelJump(int index) {
    std::optional<ParallelJump> jump = kelvora::parallelJump(*state_.text, state_.catalogue, state_.parallelList, index);
    if (!jump) return;  // a passage the text does not hold: the view stays where it is
    // The caret ends at the TAB that opens the verse line. Showing the chapter
    // line first would change nothing: each show starts from the end of the text.
    showRange(jump->place.verseFind, jump->place.verseFind);
    for (int i = 0; i < 4; ++i) panels_[static_cast<size_t>(i)]->setText(qs(jump->panels[static_cast<size_t>(i)]));
    setWindowTitle(qs(jump->caption));
    // No locate: the current reference, the tree and the list stay as they were.
}

void MainWindow::prlClick() {
    if (prl_->count() == 0) return;  // an empty list offers nothing to show
    QListWidgetItem* item = prl_->currentItem();
    const int index = item && item->isSelected() ? prl_->currentRow() : -1;
    parallelJump(index);
    recordPlace();
}

void MainWindow::paralButClick() {
    const bool on = toolButton("ParalBut")->isChecked();
    if (on) {
        QPalette pal = prl_->palette();
        pal.setColor(QPalette::Base, r_->palette().color(QPalette::Base));
        prl_->setPalette(pal);
        prl_->show();
    } else {
        prl_->hide();  // the items stay for the next time the panel is shown
    }
    // Before start-up has loaded the text there is nothing to locate: the
    // list is first filled when the window is shown and locates.
    if (state_.text) locateReference();
}

}  // namespace kelvora
