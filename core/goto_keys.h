#pragma once
// Jumps to a chapter and verse by the line grammar of the text: a forward,
// case-sensitive search for the chapter key ("." and the chapter number,
// which finds "Гл.12" or "Пс.12") from a book's start, then for the verse key
// (TAB and the verse number, which finds the verse line) from there. Also the
// previous-chapter and next-chapter steps that move with it.
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "core/locator.h"
#include "core/scripture_text.h"

namespace kelvora {

// "." followed by the chapter number in decimal: chapter 12 gives ".12".
std::string chapterKey(int chapter);
// TAB followed by the verse number in decimal: verse 7 gives "\t7".
std::string verseKey(int verse);

// Where a jump lands. The window shows chapterPosition first, then
// versePosition, and records versePosition.
struct GoToTarget {
    TextPosition chapterPosition = 0;  // first match of the chapter key at or after the start
    // The TAB that opens the verse line; when the verse key does not occur
    // before the chapter ends, the start of the chapter's line instead.
    TextPosition versePosition = 0;
    bool verseFound = false;  // false: the chapter lacks the verse, versePosition is its chapter line
    bool operator==(const GoToTarget&) const = default;
};

// The chapter key is searched from startPos to the end of the text; when it
// does not occur there the jump does not happen (nothing is returned). The
// verse key is searched from the chapter key's match up to the next chapter
// line ("Гл."/"Пс." at a line start) or title line (two TABs at a line
// start) or the end of the text, so a verse the chapter lacks never lands in
// another chapter or book.
std::optional<GoToTarget> goToChapterVerse(const ScriptureText& text, std::string_view chapterKey,
                                           std::string_view verseKey, TextPosition startPos);

// Arguments of goToChapterVerse for a chapter step.
struct ChapterJump {
    BookNumber book = 0;  // book whose start the search begins at
    int chapter = 0;      // chapter the step goes to
    std::string chapterKey;
    std::string verseKey;  // always verse 1
    TextPosition startPos = 0;
    bool operator==(const ChapterJump&) const = default;
};

// "следующая глава" and "предыдущая глава" from the current reference (book
// abbreviation and chapter text as the locator last computed them). The
// book is the first whose abbreviation equals the reference's exactly; the
// chapter is the trimmed chapter text as a number, 0 when the text is empty
// (the preface verses before a book's first chapter line). Nothing comes back
// for an unknown book, a chapter text that is no number, after the last
// chapter of the last book and before the first chapter of the first book.
std::optional<ChapterJump> nextChapter(const Reference& current, const BookCatalogue& catalogue);
std::optional<ChapterJump> previousChapter(const Reference& current, const BookCatalogue& catalogue);

}  // namespace kelvora
