#pragma once
// Turns a caret position into book, chapter and verse, reading only the text
// and its line grammar: title lines (two TABs), chapter lines ("Гл.N",
// "Пс.N") and verse lines (TAB, number, TAB, text).
#include <array>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/scripture_text.h"

namespace kelvora {

// Book abbreviation, chapter text and verse text, Windows-1251. The chapter
// text is "1" until a chapter line is found, then the number padded with
// blanks to three characters ("3  ", "118"); the verse text is the verse
// number's digits, or empty on a chapter line.
struct Reference {
    std::string book;
    std::string chapter;
    std::string verse;
    bool operator==(const Reference&) const = default;
};

// What the locator keeps between calls.
struct LocatorState {
    Reference current;  // the last locate
    Reference saved;    // the last locate that did not stop at a title line
};

struct Location {
    BookNumber book = 1;
    bool onTitleLine = false;  // the locate stopped at a title line
    // Status panels 0..2. On a title line panels 1 and 2 are empty and the
    // notice panel keeps what it had; otherwise the notice panel is cleared.
    std::array<std::string, 3> panels;
    int verseLine = -1;  // line that gave the verse number, -1 when none
};

// Locates the caret. The chapter search walks back no further than the
// caret's own book, so verses before a book's first chapter line (the
// preface of Sirach) get an empty chapter text rather than a chapter of the
// previous book.
Location locateReference(const ScriptureText& text, const BookCatalogue& catalogue, TextPosition caret,
                         LocatorState& state);

// What the status bar's chapter and verse panels say about the caret line.
struct PlaceKind {
    bool onTitleLine = false;    // the chapter panel is empty
    bool onChapterLine = false;  // the verse panel holds "Ст." and no number
};
PlaceKind placeKind(std::string_view chapterPanel, std::string_view versePanel);

// Status panel texts for a reference, as the status bar shows them.
std::array<std::string, 3> statusPanels(const Reference& ref);

}  // namespace kelvora
