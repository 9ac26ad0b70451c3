#pragma once
// What the context menu of the text view offers about the caret: the word
// just before it (for the find dialog) and the verse around it with its
// reference (for the clipboard), with the captions the menu shows. Text is
// Windows-1251; positions index the scripture text.
#include <optional>
#include <string>
#include <string_view>

#include "core/locator.h"
#include "core/scripture_text.h"

namespace kelvora {

// Letters of the word scan: А..Я and а..я (0xC0..0xFF) only. Ё and ё,
// Latin letters and digits end a word.
bool isWordLetter(char c);
// Stop characters of the verse scan: TAB, CR and the digits. LF is not one.
bool isVerseStop(char c);

// The maximal run of letters that holds the character just before the
// caret; empty when that character is no letter or the caret is at 0.
std::string_view wordAtCaret(std::string_view text, TextPosition caret);

// The verse around the caret. On a verse line (TAB, number, an optional
// blank, TAB, text) with the caret on a character of the verse text: the
// whole verse text, digits in it included. Elsewhere: the text strictly
// between the nearest stop character at or before the caret and the nearest
// at or after it, empty when the character at the caret is itself a stop
// character or the caret is at the end of the text.
std::string_view verseAtCaret(std::string_view text, TextPosition caret);

// A verse's reference from the locator's saved reference: abbreviation,
// trimmed chapter, ":", trimmed verse, no blank after the abbreviation
// ("Ин.3:16", "Пс.22:1"); at most 255 characters.
std::string verseReference(const Reference& saved);

// What "Копировать стих" puts on the clipboard: "[Ин.3:16] Ибо так ...".
std::string verseClipboardText(std::string_view reference, std::string_view verse);

// The menu as one opening prepares it.
struct CaretMenu {
    std::string bookmarksCaption;   // "Скрыть закладки" / "Показать закладки"
    bool findWordEnabled = false;
    std::string findWordCaption;    // "Найти слово: \"слово\"" or "Найти слово:"
    std::optional<std::string> word;  // the word offered; none leaves the previous one standing
    std::string verse;              // the verse at the caret, empty when shorter than two characters
    std::string reference;          // its reference, empty when no verse can be copied
    bool copyVerseEnabled = false;
    std::string copyVerseCaption;   // "Копировать стих: Ин.3:16" or "Копировать стих: "
};

// Prepares the menu for the caret. `place` is what the status bar shows
// about the caret line: a verse is offered only off title and chapter lines.
CaretMenu prepareCaretMenu(std::string_view text, TextPosition caret, bool bookmarksShown, PlaceKind place,
                           const Reference& saved);

// The menu's state between openings: the word last offered (kept through
// openings that find none) and the verse prepared for copying.
class CaretMenuState {
public:
    CaretMenu prepare(std::string_view text, TextPosition caret, bool bookmarksShown, PlaceKind place,
                      const Reference& saved);
    const std::string& word() const { return word_; }
    const std::string& verse() const { return verse_; }
    const std::string& reference() const { return reference_; }
    // The clipboard text of the prepared verse; empties the reference, so a
    // second copy needs a new opening. Nothing when no verse is prepared.
    std::optional<std::string> copyVerse();

private:
    std::string word_;
    std::string verse_;
    std::string reference_;
};

}  // namespace kelvora
