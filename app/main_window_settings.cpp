// View settings and bookmarks, and their files.
#include "app/main_window.h"

namespace kelvora {

void MainWindow::loadSettingsAndBookmarks() {}
void MainWindow::saveBookmarksAndSettings() {}
void MainWindow::toolButton6Click() {}
void MainWindow::zakladkaClick() {}
void MainWindow::hideZaklClick() {}

}  // namespace kelvora
