#pragma once
// The fixed table of the 77 books in text order, with where each book starts
// in the scripture text and how many chapters and verses it has. Names are
// Windows-1251, compared exactly.
#include <string>
#include <string_view>
#include <vector>

#include "core/scripture_text.h"

namespace kelvora {

using BookNumber = int;  // 1..77
constexpr int kBookCount = 77;

struct Book {
    BookNumber number = 0;
    std::string fullName;      // tree label and window caption
    std::string abbreviation;  // status bar, references, lists
    std::string gotoName;      // go-to dialog
    std::string titleLine;     // the title line after its two TABs
    TextPosition startOffset = 0;  // the first TAB of the title line
    int chapterCount = 0;
    int firstVerseTableIndex = 0;  // VerseTableIndex of chapter 1
};

class BookCatalogue {
public:
    static const BookCatalogue& instance();

    const Book& book(BookNumber b) const { return books_[static_cast<size_t>(b - 1)]; }
    const std::vector<Book>& books() const { return books_; }

    // Book that holds position p: the last book whose start is <= p.
    BookNumber bookAt(TextPosition p) const;

    int verseTableIndex(BookNumber b, int chapter) const {
        return book(b).firstVerseTableIndex + chapter - 1;
    }
    int verseCount(BookNumber b, int chapter) const;
    int totalChapters() const { return static_cast<int>(verseCounts_.size()); }
    int totalVerses(BookNumber b) const;

    // Exact lookups; 0 when nothing matches.
    BookNumber findByFullName(std::string_view name) const;
    BookNumber findByAbbreviation(std::string_view abbreviation) const;
    // Case-insensitive (Windows-1251 case mapping) lookup of an abbreviation.
    BookNumber findByAbbreviationNoCase(std::string_view abbreviation) const;

    // Length of the text the table was made for.
    static TextPosition textLength();

private:
    BookCatalogue();
    std::vector<Book> books_;
    std::vector<unsigned char> verseCounts_;
};

}  // namespace kelvora
