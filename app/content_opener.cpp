#include "app/content_opener.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "app/help_window.h"
#include "app/qt_text.h"
#include "app/reader_actions.h"
#include "app/settings_ui.h"
#include "core/content_items.h"
#include "core/tree_table.h"
#include "platform/content_loader.h"

namespace kelvora {

ContentOpener::ContentOpener(const ReaderActions& actions, QWidget* owner) : QObject(owner), owner_(owner) {
    connect(actions.about, &QAction::triggered, this, &ContentOpener::openHelpFile);
}

void ContentOpener::open(const TreeNode& node) {
    if (node.kind == TreeNodeKind::Map) showMap(node.name);
    else if (node.kind == TreeNodeKind::Commentary) readCommentary(node.library, node.name);
}

void ContentOpener::readCommentary(const std::string& library, const std::string& exportName) {
    // The text is read whole, and the library unloaded, before any window
    // changes: a text that cannot be read leaves the commentary window as it was.
    const content::ContentText text = content::ContentLibraries().readText(library, exportName);
    if (text.status == content::ContentStatus::LibraryNotLoaded) {
        showPlainMessage(owner_, qs(cannotLoadMessage(library)));
        return;
    }
    // No such export, no stream, or a stream that broke off: nothing is shown.
    if (text.ok()) emit commentaryRead(text.bytes);
}

void ContentOpener::showMap(const std::string& mapName) {
    const auto owner = static_cast<std::uintptr_t>(owner_->winId());
    const content::MapStatus status = content::ContentLibraries().showMap(kMapLibrary, mapName, owner);
    // A map library without "_ShowMap" is passed over without a message.
    if (status == content::MapStatus::LibraryNotLoaded) showPlainMessage(owner_, qs(cannotLoadMessage(kMapLibrary)));
}

void ContentOpener::openHelpFile() {
    // A Kelvora.hlp in the working directory goes to the desktop's program for
    // it; without one, or when nothing can open it, the built-in help is shown.
    auto showHelp = [this] {
        if (!HelpWindow::showFor(owner_))
            showPlainMessage(owner_, QString::fromUtf8("Не удается обнаружить файл помощи Kelvora.hlp"));
    };
    const QFileInfo file(QDir::current().filePath(QStringLiteral("Kelvora.hlp")));
    if (!file.isFile()) {
        showHelp();
        return;
    }
    const QString path = file.absoluteFilePath();
    if (!openDocument) openWithDesktop(path, this, showHelp);
    else if (!openDocument(path)) showHelp();
}

}  // namespace kelvora
