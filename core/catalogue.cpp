/*
 * Builds the singleton book table once, from rows and verse counts compiled in from
 * catalogue_data.inc. Each name is converted from UTF-8 to Windows-1251. Lookups then run against
 * books_, kept in start-offset order. Verse counts sit in a flat verseCounts_ table, indexed by
 * each book's first index plus the chapter number.
 */
#include "core/catalogue.h"

#include <algorithm>

#include "core/cp1251.h"

namespace kelvora {
namespace {

struct CatalogueRow {
    const char* fullName;
    const char* abbreviation;
    const char* gotoName;
    const char* titleLine;
    int startOffset;
    int chapterCount;
};

#include "core/generated/catalogue_data.inc"

}  // namespace

const BookCatalogue& BookCatalogue::instance() {
    // Built on the first call and shared afterward; the constructor is private.
    static const BookCatalogue catalogue;
    return catalogue;
}

BookCatalogue::BookCatalogue() {
    int index = 0;
    for (int i = 0; i < kBookCount; ++i) {
        const CatalogueRow& row = kCatalogueRows[i];
        books_.push_back(Book{i + 1, cp1251::fromUtf8(row.fullName), cp1251::fromUtf8(row.abbreviation),
                              cp1251::fromUtf8(row.gotoName), cp1251::fromUtf8(row.titleLine),
                              row.startOffset, row.chapterCount, index});
        // Running sum of chapter counts, so each book's first index equals the total chapters of
        // all earlier books.
        index += row.chapterCount;
    }
    verseCounts_.assign(std::begin(kVerseCounts), std::end(kVerseCounts));
}

TextPosition BookCatalogue::textLength() { return kTextLength; }

BookNumber BookCatalogue::bookAt(TextPosition p) const {
    // upper_bound needs books_ in ascending startOffset order; it returns the first book starting
    // after p, so the one before it holds p. A p before the first start gives book 1.
    auto it = std::upper_bound(books_.begin(), books_.end(), p,
                               [](TextPosition pos, const Book& b) { return pos < b.startOffset; });
    return it == books_.begin() ? 1 : (it - 1)->number;
}

int BookCatalogue::verseCount(BookNumber b, int chapter) const {
    // An out-of-range book or chapter gives 0 before any table access.
    if (b < 1 || b > kBookCount || chapter < 1 || chapter > book(b).chapterCount) return 0;
    return verseCounts_[static_cast<size_t>(verseTableIndex(b, chapter))];
}

int BookCatalogue::totalVerses(BookNumber b) const {
    int total = 0;
    // b must be 1..77, because book() indexes the vector without a check.
    for (int c = 1; c <= book(b).chapterCount; ++c) total += verseCount(b, c);
    return total;
}

BookNumber BookCatalogue::findByFullName(std::string_view name) const {
    // Linear scan in book order; the first match wins.
    for (const Book& b : books_)
        if (b.fullName == name) return b.number;
    return 0;
}

BookNumber BookCatalogue::findByAbbreviation(std::string_view abbreviation) const {
    for (const Book& b : books_)
        if (b.abbreviation == abbreviation) return b.number;
    return 0;
}

BookNumber BookCatalogue::findByAbbreviationNoCase(std::string_view abbreviation) const {
    // Both sides are upper-cased, so only Windows-1251 case differences are ignored.
    const std::string wanted = cp1251::upper(abbreviation);
    for (const Book& b : books_)
        if (cp1251::upper(b.abbreviation) == wanted) return b.number;
    return 0;
}

}  // namespace kelvora
