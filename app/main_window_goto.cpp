// Go to verse and chapter steps.
#include "app/main_window.h"

namespace kelvora {

void MainWindow::toolButton11Click() {}
void MainWindow::toolButton2Click() {}
void MainWindow::toolButton4Click() {}

}  // namespace kelvora
