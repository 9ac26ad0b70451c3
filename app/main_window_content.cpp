// Commentaries, supplements and maps from content libraries, and the help file.
#include "app/main_window.h"

#include "core/content_items.h"

namespace kelvora {

bool MainWindow::openContentLabel(const std::string& label) { return findContentItem(label) != nullptr; }
void MainWindow::toolButton3Click() {}

}  // namespace kelvora
