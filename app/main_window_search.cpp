// Search: the find dialog and its entry points.
#include "app/main_window.h"

namespace kelvora {

void MainWindow::toolButton1Click() { findClick(); }
void MainWindow::findClick() {}
void MainWindow::findWordClick() {}

}  // namespace kelvora
