#pragma once
// The run-wide data of the reader: the text on show, where the caret was
// located and what the status bar shows, the history, the search highlight
// and the parallel passages. Plain data, owned by ReaderApp and handed to
// the windows and parts that need it; what the program decides, it decides
// from here, never from a widget's text read back.
#include <array>
#include <cstdint>
#include <string>

#include "core/catalogue.h"
#include "core/history.h"
#include "core/locator.h"
#include "core/parallel_index.h"
#include "core/scripture_text.h"

namespace kelvora {

// What the status bar shows: the four panels (book, chapter, verse, notice;
// Windows-1251) as the last locate or the last parallel passage set them.
struct ShownPlace {
    std::array<std::string, 4> panels;
    PlaceKind kind() const { return placeKind(panels[1], panels[2]); }
    bool onTitleLine() const { return panels[1].empty(); }
};

struct ReaderState {
    // The text in the view: empty until start-up loads the scripture text.
    const ScriptureText* text = nullptr;
    const BookCatalogue& catalogue = BookCatalogue::instance();

    LocatorState locator;
    ShownPlace shownPlace;
    NavigationHistory history;
    int highlightedBookNode = 0;      // absolute tree index, 0 = none
    TextPosition clickPosition = 0;   // selection start at the last press in the view
    std::string selectedNodeText;     // label of the tree node last opened (Windows-1251)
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
};

}  // namespace kelvora
