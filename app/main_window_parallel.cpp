// The parallel-passage panel.
#include "app/main_window.h"

namespace kelvora {

void MainWindow::loadParallelIndex() {}
void MainWindow::parallelLookup() {}
void MainWindow::paralButClick() {}

}  // namespace kelvora
