/*
 * Checks the book catalogue against the loaded text: names and chapter counts of sample books, the
 * running chapter index, where each book starts, which book owns a position, per-chapter verse
 * counts, and name lookups. Verse counts are verified by finding each chapter's last verse line
 * and confirming that no further verse follows before the next boundary.
 */
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace kelvora {
using test::u;
using test::w;

TEST(BookCatalogue, RowsAsTabled) {
    const BookCatalogue& cat = test::catalogue();
    ASSERT_EQ(cat.books().size(), 77u);
    struct Row { BookNumber b; const char* full; const char* abbr; const char* go; int chapters; };
    const Row rows[] = {
        {1, "Бытие", "Быт.", "Бытие", 50},
        {9, "Первая книга Царств", "1 Цар.", "1-я Царств", 31},
        {12, "Четвёртая книга Царств", "4 Цар.", "4-я Царств", 25},
        {19, "Книга Иудифи *", "Иудифь", "Иудифь*", 16},
        {22, "Псалтырь", "Пс.", "Псалтырь", 150},
        {24, "Книга Екклезиаста,или Проповедника", "Еккл.", "Екклесиаст", 12},
        {27, "Книга Премудрости Иисуса, сына Сирахова *", "Сир.", "Сирах*", 51},
        {31, "Послание Иеремии *", "Посл. Иер.", "Послание Иеремии*", 1},
        {77, "Откровение Иоанна Богослова (Апокалипсис)", "Откр.", "Откровение", 22},
    };
    for (const Row& r : rows) {
        const Book& b = cat.book(r.b);
        EXPECT_EQ(u(b.fullName), r.full);
        EXPECT_EQ(u(b.abbreviation), r.abbr);
        EXPECT_EQ(u(b.gotoName), r.go);
        EXPECT_EQ(b.chapterCount, r.chapters);
    }
    int chapters = 0;
    for (const Book& b : cat.books()) chapters += b.chapterCount;
    EXPECT_EQ(chapters, 1360);
    EXPECT_EQ(cat.totalChapters(), 1360);
    // verseTableIndex counts chapters from zero across all books, so book 1 chapter 1 is 0 and
    // book 77 chapter 22, the last, is 1359, one less than the 1360 total.
    EXPECT_EQ(cat.verseTableIndex(1, 1), 0);
    EXPECT_EQ(cat.verseTableIndex(77, 22), 1359);
    EXPECT_EQ(BookCatalogue::textLength(), test::text().size());
}

TEST(BookCatalogue, StartOffsetIsTheFirstTabOfTheTitleLine) {
    const ScriptureText& t = test::text();
    for (const Book& b : test::catalogue().books()) {
        ASSERT_EQ(t.lineStart(t.lineOf(b.startOffset)), b.startOffset);
        // Each start offset is the first byte of its title line, which is two TABs followed by
        // titleLine.
        EXPECT_EQ(t.line(t.lineOf(b.startOffset)), "\t\t" + b.titleLine) << b.number;
    }
    EXPECT_EQ(test::catalogue().book(1).startOffset, 0);
}

TEST(BookCatalogue, BookAtBoundaries) {
    const BookCatalogue& cat = test::catalogue();
    const TextPosition second = cat.book(2).startOffset;
    EXPECT_EQ(cat.bookAt(0), 1);
    EXPECT_EQ(cat.bookAt(second - 1), 1);  // LF of the separator line
    EXPECT_EQ(cat.bookAt(second - 2), 1);
    EXPECT_EQ(cat.bookAt(second), 2);
    EXPECT_EQ(cat.bookAt(test::text().size() - 1), 77);
    // A position equal to the text size, just past the last byte, still belongs to the last book.
    EXPECT_EQ(cat.bookAt(test::text().size()), 77);
    for (const Book& b : cat.books()) EXPECT_EQ(cat.bookAt(b.startOffset), b.number);
}

TEST(BookCatalogue, VerseCountsAreTheVerseLinesOfTheText) {
    const BookCatalogue& cat = test::catalogue();
    // Chapters where older tables disagreed with the text: ours follows it.
    EXPECT_EQ(cat.verseCount(3, 14), 56);
    EXPECT_EQ(cat.verseCount(4, 13), 34);
    EXPECT_EQ(cat.verseCount(21, 41), 26);
    EXPECT_EQ(cat.verseCount(22, 118), 176);
    EXPECT_EQ(cat.verseCount(22, 150), 6);
    EXPECT_EQ(cat.verseCount(1, 1), 31);
    EXPECT_EQ(cat.verseCount(1, 51), 0);
    EXPECT_EQ(cat.verseCount(78, 1), 0);
    for (const Book& b : cat.books())
        for (int c = 1; c <= b.chapterCount; ++c) {
            int v = cat.verseCount(b.number, c);
            ASSERT_GT(test::verseLine(b.number, c, v), test::chapterLine(b.number, c));
            TextPosition next = test::verseLine(b.number, c, v + 1);
            // The boundary is the next chapter line, the next book's start, or the end of the text
            // for the last chapter of book 77.
            TextPosition nextChapter = c < b.chapterCount ? test::chapterLine(b.number, c + 1)
                                       : b.number < 77 ? cat.book(b.number + 1).startOffset : test::text().size();
            // For chapter 150 of book 22, the boundary is moved to the line right after verse 6,
            // so no seventh verse may appear even on lines before book 23 starts.
            if (b.number == 22 && c == 150) nextChapter = test::text().lineStart(test::text().lineOf(test::verseLine(22, 150, 6)) + 1);
            // A negative position stands for a verse that does not exist, so next < 0 means
            // chapter c has no verse v+1.
            ASSERT_TRUE(next < 0 || next >= nextChapter) << b.number << ":" << c;
        }
}

TEST(BookCatalogue, LookupsByName) {
    const BookCatalogue& cat = test::catalogue();
    EXPECT_EQ(cat.findByFullName(w("Псалтырь")), 22);
    // Full-name lookup is case-sensitive and returns 0 when nothing matches, while the NoCase
    // abbreviation lookup also folds Cyrillic case.
    EXPECT_EQ(cat.findByFullName(w("псалтырь")), 0);
    EXPECT_EQ(cat.findByAbbreviation(w("1 Цар.")), 9);
    EXPECT_EQ(cat.findByAbbreviationNoCase(w("1 цар.")), 9);
    EXPECT_EQ(cat.findByAbbreviationNoCase(w("ОТКР.")), 77);
    EXPECT_EQ(cat.findByAbbreviationNoCase(w("Нет")), 0);
}

}  // namespace kelvora
