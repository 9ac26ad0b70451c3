/*
 * Works out the reference at a caret by walking lines upwards from the caret's line, first for a
 * verse number or a title line, then for a chapter mark within the caret's book. Each call
 * overwrites the caller's current reference and, unless it stopped at a title line, copies it to
 * the saved one, then yields the three status panel texts.
 */
#include "core/locator.h"

#include "core/cp1251.h"

namespace kelvora {
namespace {

const std::string kChapterMark = cp1251::fromUtf8("Гл.");
const std::string kPsalmMark = cp1251::fromUtf8("Пс.");
const std::string kVerseLabel = cp1251::fromUtf8("Ст.");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::array<std::string, 3> statusPanels(const Reference& ref) {
    // The psalm mark is used when the book abbreviation equals it, the chapter mark otherwise.
    const std::string& mark = ref.book == kPsalmMark ? kPsalmMark : kChapterMark;
    return {ref.book, mark + ref.chapter, kVerseLabel + ref.verse};
}

Location locateReference(const ScriptureText& text, const BookCatalogue& catalogue, TextPosition caret,
                         LocatorState& state) {
    Location loc;
    Reference& cur = state.current;
    const int caretLine = text.lineOf(caret);
    loc.book = catalogue.bookAt(text.lineStart(caretLine));
    cur.chapter = "1";
    cur.book = catalogue.book(loc.book).abbreviation;

    // Verse: the nearest line at or above the caret line with a digit or two
    // TABs among its first eight characters.
    for (int n = caretLine; n >= 0 && loc.verseLine < 0; --n) {
        std::string_view line = text.line(n);
        for (size_t j = 0; j < 8 && j < line.size(); ++j) {
            if (line[j] == '\t' && j + 1 < line.size() && line[j + 1] == '\t') {
                loc.onTitleLine = true;
                // State.current already holds the new book and chapter "1" here, its verse keeps
                // the previous call's value, and state.saved is left as it was.
                loc.panels = {cur.book, "", ""};
                return loc;
            }
            if (isDigit(line[j])) {
                // Takes one to three bytes from the first digit, three when the byte two places on
                // is a digit: in "\t12\tText" it takes "12".
                size_t len = j + 2 < line.size() && isDigit(line[j + 2]) ? 3
                           : j + 1 < line.size() && isDigit(line[j + 1]) ? 2 : 1;
                cur.verse = std::string(line.substr(j, len));
                loc.verseLine = n;
                break;
            }
        }
    }

    // Chapter: the nearest chapter line at or above the caret line, within
    // the caret's book.
    const int firstBookLine = text.lineOf(catalogue.book(loc.book).startOffset);
    bool chapterFound = false;
    for (int n = caretLine; n >= 0 && !chapterFound; --n) {
        // Passing above the book's first line means a preface verse, so the chapter text becomes
        // empty instead of the default "1".
        if (n < firstBookLine) {
            cur.chapter.clear();
            break;
        }
        std::string_view line = text.line(n);
        for (size_t j = 0; j <= 5 && j + 3 <= line.size(); ++j) {
            std::string_view mark = line.substr(j, 3);
            if (mark != kChapterMark && mark != kPsalmMark) continue;
            std::string chapter(3, ' ');
            for (size_t k = 0; k < 3 && j + 3 + k < line.size(); ++k) chapter[k] = line[j + 3 + k];
            cur.chapter = chapter;
            // On a chapter line such as "Гл.12" the verse search also stopped there and read "12",
            // so equal trimmed texts on that same line mean there is no verse.
            if (cp1251::trim(cur.chapter) == cp1251::trim(cur.verse) && n == loc.verseLine) cur.verse.clear();
            chapterFound = true;
            break;
        }
    }

    state.saved = cur;
    loc.panels = statusPanels(cur);
    return loc;
}

PlaceKind placeKind(std::string_view chapterPanel, std::string_view versePanel) {
    return {cp1251::trim(chapterPanel).empty(), cp1251::trim(versePanel) == kVerseLabel};
}

}  // namespace kelvora
