#pragma once
// State shared by the windows for the whole run: the text on show, where the
// caret was located, the history, and the windows themselves. Owned by
// ReaderApp and handed to each window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/catalogue.h"
#include "core/history.h"
#include "core/locator.h"
#include "core/parallel_index.h"
#include "core/scripture_text.h"

class QString;
class QWidget;

namespace kelvora {

class MainWindow;
class FindDialog;
class FoundList;
class GotoDialog;
class CommentaryWindow;
class NotFoundPrompt;

struct ReaderState {
    // The text in the view: empty until start-up loads the scripture text.
    const ScriptureText* text = nullptr;
    const BookCatalogue& catalogue = BookCatalogue::instance();

    LocatorState locator;
    NavigationHistory history;
    int highlightedBookNode = 0;      // absolute tree index, 0 = none
    TextPosition clickPosition = 0;   // selection start at the last press in the view
    std::string selectedNodeText;     // label of the tree node last opened (Windows-1251)
    TextPosition targetPosition = 0;  // start of the book being opened
    std::uint32_t textColor = 0;      // font colour value of the scripture text (0x00BBGGRR)

    // Search: the occurrence last shown from the found-words list, which the
    // next choice in the list returns to the normal look, whatever searches
    // came in between. Both 0 until one has been shown.
    TextPosition highlightPosition = 0;
    TextPosition highlightLength = 0;
    std::string wordAtCaret;          // word the view's context menu last offered to the find dialog (Windows-1251)

    // Parallel passages: the index (none until start-up loads it, so lookups
    // find nothing) and the items of the panel with their targets.
    const ParallelIndex* parallelIndex = nullptr;
    ParallelList parallelList;

    // Opens a document with the desktop's program for it (the help file) and
    // says whether it could; empty: the desktop's opener. Tests put a stand-in here.
    std::function<bool(const QString& absolutePath)> openDocument;

    // Tool windows visible when the main window last hid: list, find, goto, commentary.
    std::array<bool, 4> toolWindowMemory{};

    MainWindow* mainForm = nullptr;
    FindDialog* findForm = nullptr;
    FoundList* listForm = nullptr;
    GotoDialog* gotoForm = nullptr;
    CommentaryWindow* tolkovForm = nullptr;
    NotFoundPrompt* confirm = nullptr;
};

}  // namespace kelvora
