// Search: the find dialog and its entry points.
#include "app/main_window.h"

#include "app/find_dialog.h"
#include "app/text_view.h"

namespace kelvora {

void MainWindow::toolButton1Click() { findClick(); }

void MainWindow::findClick() {
    FindDialog* dialog = state_.findForm;
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::findWordClick() {
    if (state_.findForm) state_.findForm->setSearchText(qs(state_.wordAtCaret));
    findClick();
}

}  // namespace kelvora
