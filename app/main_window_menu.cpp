// The text view's context menu and the clipboard.
#include "app/main_window.h"

#include "app/text_view.h"

namespace kelvora {

void MainWindow::buildContextMenu() {}
void MainWindow::toolButton8Click() { r_->copy(); }
void MainWindow::copyVerseHotkey() {}

}  // namespace kelvora
