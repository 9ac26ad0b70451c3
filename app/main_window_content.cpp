// Commentaries, supplements and maps from content libraries, and the help file.
#include "app/main_window.h"

#include <QDir>
#include <QFileInfo>

#include "app/commentary_window.h"
#include "app/help_window.h"
#include "app/settings_ui.h"
#include "app/text_view.h"
#include "core/content_items.h"
#include "platform/content_loader.h"

namespace kelvora {

bool MainWindow::openContentLabel(const std::string& label) {
    const ContentItem* item = findContentItem(label);
    if (!item) return false;
    if (item->isMap) showMapItem(item->name);
    else openContentItem(item->library, item->name);
    return true;
}

void MainWindow::openContentItem(const std::string& library, const std::string& exportName) {
    // The text is read whole, and the library unloaded, before any window
    // changes: a text that cannot be read leaves the commentary window as it was.
    const content::ContentText text = content::ContentLibraries().readText(library, exportName);
    if (text.status == content::ContentStatus::LibraryNotLoaded) {
        showPlainMessage(this, qs(cannotLoadMessage(library)));
        return;
    }
    // No such export, no stream, or a stream that broke off: nothing is shown.
    if (!text.ok() || !state_.tolkovForm) return;
    state_.tolkovForm->readTolk(text.bytes);
}

void MainWindow::showMapItem(const std::string& mapName) {
    const auto owner = static_cast<std::uintptr_t>(winId());
    const content::MapStatus status = content::ContentLibraries().showMap(kMapLibrary, mapName, owner);
    // A map library without "_ShowMap" is passed over without a message.
    if (status == content::MapStatus::LibraryNotLoaded) showPlainMessage(this, qs(cannotLoadMessage(kMapLibrary)));
}

void MainWindow::openHelpFile() {
    // A Kelvora.hlp in the working directory goes to the desktop's program for
    // it; without one, or when nothing can open it, the built-in help is shown.
    auto showHelp = [this] {
        if (!HelpWindow::showFor(this))
            showPlainMessage(this, QString::fromUtf8("Не удается обнаружить файл помощи Kelvora.hlp"));
    };
    const QFileInfo file(QDir::current().filePath(QStringLiteral("Kelvora.hlp")));
    if (!file.isFile()) {
        showHelp();
        return;
    }
    const QString path = file.absoluteFilePath();
    if (!state_.openDocument) openWithDesktop(path, this, showHelp);
    else if (!state_.openDocument(path)) showHelp();
}

void MainWindow::toolButton3Click() { openHelpFile(); }

}  // namespace kelvora
