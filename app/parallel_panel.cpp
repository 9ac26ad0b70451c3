#include "app/parallel_panel.h"

#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <string>

#include "app/look.h"
#include "app/qt_text.h"
#include "app/reader_actions.h"
#include "app/text_view.h"

namespace kelvora {

ParallelPanel::ParallelPanel(ReaderState& state, const ReaderActions& actions, TextView* view, QWidget* parent)
    : QObject(parent), state_(state), view_(view) {
    list_ = new QListWidget(parent);
    list_->setObjectName("Prl");
    list_->setFixedHeight(165);
    list_->hide();

    connect(actions.parallelPanel, &QAction::toggled, this, &ParallelPanel::follow);
    // A click on an item shows its passage, even when the item was already
    // selected. The arrow keys (and the other keys that move the selection)
    // act as clicks on the item they reach. While a mouse button is down the
    // selection follows the pointer, and the click on release does the jump.
    connect(list_, &QListWidget::itemClicked, this, &ParallelPanel::showChosenPassage);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        if (list_->selectedItems().isEmpty()) return;
        showChosenPassage();
    });
}

bool ParallelPanel::on() const { return on_; }

void ParallelPanel::allowIndex() { indexAllowed_ = true; }

void ParallelPanel::follow(bool on) {
    on_ = on;
    if (on) {
        look::setRoleColor(list_, QPalette::Base, view_->palette().color(QPalette::Base));
        list_->show();
    } else {
        list_->hide();  // the items stay for the next time the panel is shown
    }
    emit switched();
}

void ParallelPanel::lookUp() {
    static const ParallelIndex nothingLoaded;
    if (!state_.parallelIndex && indexAllowed_) state_.parallelIndex = &ParallelIndex::embedded();
    const ParallelIndex& index = state_.parallelIndex ? *state_.parallelIndex : nothingLoaded;
    // The located book: the book of the caret line, as the locator found it.
    const std::string bookText = std::to_string(state_.catalogue.bookAt(view_->selectionStart()));
    const Reference& current = state_.locator.current;
    const std::vector<std::string> shown = state_.parallelList.items;
    parallelLookup(index, state_.catalogue, bookText, current.chapter, current.verse, state_.parallelList);

    // This runs on every key in the text: when the verse's list is the one on
    // show, only drop the selection and go back to the top.
    filling_ = true;
    if (shown == state_.parallelList.items && list_->count() == static_cast<int>(shown.size())) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
        list_->scrollToTop();
        filling_ = false;
        return;
    }
    // Otherwise the list is rebuilt: no item selected, scrolled to the top.
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const std::string& item : state_.parallelList.items) list_->addItem(qs(item));
    list_->setUpdatesEnabled(true);
    filling_ = false;
}

void ParallelPanel::showChosenPassage() {
    if (list_->count() == 0 || !state_.text) return;  // an empty list offers nothing to show
    QListWidgetItem* item = list_->currentItem();
    const int index = item && item->isSelected() ? list_->currentRow() : -1;
    emit passageChosen(parallelJump(*state_.text, state_.catalogue, state_.parallelList, index));
}

}  // namespace kelvora
