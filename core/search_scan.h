#pragma once
// Scripture search: every occurrence of a string in the whole text or in a
// range of books, in text order, each labelled with its reference the way
// the found-words list shows it ("Быт. 1   :3"). Overlapping occurrences
// are all listed. All strings are Windows-1251.
//
// An entry reads: book abbreviation, one blank, a chapter field of four
// characters (the chapter's digits padded with blanks), ":", the verse
// number. The chapter comes from the last chapter line ("Гл.N", "Пс.N")
// before the occurrence within its own book, and is empty before a book's
// first chapter line (the preface of Sirach). The verse is the number of
// the verse line that holds the occurrence, empty on any other line (a
// chapter line, the preface heading), whatever digits the verse text holds.
// On a book's title line both fields are empty ("Быт. :").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/scripture_text.h"

namespace kelvora {

// Capacity of the found list. A search that meets one occurrence more stops
// there, keeps what it has and reports it.
constexpr int kMaxSearchMatches = 32737;

struct SearchMatch {
    TextPosition position = 0;  // first character of the occurrence
    std::string entry;          // the list line, e.g. "Быт. 1   :3"
    bool operator==(const SearchMatch&) const = default;
};

// The books to search, as the two interval lists give them: 0 when a list
// has no item selected (search from the start / to the end of the text).
// A number outside 1..77 counts as no selection. When `from` lies after
// `to`, nothing is searched.
struct BookInterval {
    BookNumber from = 0;
    BookNumber to = 0;
};

struct SearchResult {
    std::vector<SearchMatch> matches;  // in text order
    std::string caption;               // the list window's caption, "457 совпадений"
    bool limitReached = false;         // stopped at kMaxSearchMatches: show the limit message
    int matchLength = 0;               // characters to highlight per occurrence: the pattern's length
};

// Caption of the list window for a count: "457 совпадений".
std::string searchCaption(int count);

// Message box shown when a search stops at kMaxSearchMatches (text and
// window caption).
const std::string& searchLimitMessage();
const std::string& searchLimitCaption();

// True when the find button must do nothing at all for this text (as typed,
// untrimmed): shorter than two characters, a chapter mark once trimmed and
// upper-cased ("ГЛ", "ГЛ.", "ПС", "ПС."), or a digit as its first character.
bool isSilentSearchStop(std::string_view pattern);

// Searches one scripture text. Keeps, per letter-case mode, the search copy
// (an upper-case copy of the text when case is ignored) and the positions of
// the chapter marks in it, made on first use and reused by later searches.
// The text and the catalogue must outlive the object. Not thread-safe.
class ScriptureSearch {
public:
    ScriptureSearch(const ScriptureText& text, const BookCatalogue& catalogue);

    // The search that shares the embedded text and the catalogue.
    static const ScriptureSearch& embedded();

    // All occurrences of `pattern` (compared byte for byte; with matchCase
    // false, both sides upper-cased by the code page's mapping). The pattern
    // is used as given, blanks included; an empty pattern finds nothing. An
    // occurrence must lie wholly within the interval's books.
    SearchResult find(std::string_view pattern, bool matchCase, BookInterval interval = {}) const;

    // Builds the search copy of a mode now rather than on the first search.
    void prepare(bool matchCase) const;

    const ScriptureText& text() const { return text_; }

private:
    struct SearchCopy {
        bool built = false;
        std::string upper;                  // upper-case copy; unused when case matters
        std::vector<TextPosition> headers;  // positions where a chapter mark begins, ascending
        std::array<std::uint32_t, 256> frequencies{};  // how often each byte occurs in the copy
    };
    const SearchCopy& copy(bool matchCase) const;

    const ScriptureText& text_;
    const BookCatalogue& catalogue_;
    mutable SearchCopy exact_;
    mutable SearchCopy folded_;
};

// One search without keeping anything between calls.
SearchResult searchScripture(const ScriptureText& text, const BookCatalogue& catalogue, std::string_view pattern,
                             bool matchCase, BookInterval interval = {});

}  // namespace kelvora
