#include "core/goto_keys.h"

#include <gtest/gtest.h>

#include "core/cp1251.h"
#include "core/locator.h"
#include "test_text.h"

namespace kelvora {
namespace {

using test::chapterLine;
using test::verseLine;
using test::w;

TEST(GotoKeys, Keys) {
    EXPECT_EQ(chapterKey(1), ".1");
    EXPECT_EQ(chapterKey(118), ".118");
    EXPECT_EQ(verseKey(7), "\t7");
    EXPECT_EQ(verseKey(176), "\t176");
}

// Every chapter of every book: verse 1 and the last verse land on the start
// of their verse line, the chapter key on the chapter's own line, and the
// locator reads the place back as the same book, chapter and verse.
TEST(GotoKeys, FirstAndLastVerseOfEveryChapter) {
    const ScriptureText& text = test::text();
    const BookCatalogue& cat = test::catalogue();
    LocatorState state;
    for (const Book& book : cat.books()) {
        for (int c = 1; c <= book.chapterCount; ++c) {
            const TextPosition chapter = chapterLine(book.number, c);
            ASSERT_GE(chapter, 0) << book.number << ' ' << c;
            for (int v : {1, cat.verseCount(book.number, c)}) {
                SCOPED_TRACE(test::u(book.abbreviation) + std::to_string(c) + ":" + std::to_string(v));
                auto target = goToChapterVerse(text, chapterKey(c), verseKey(v), book.startOffset);
                ASSERT_TRUE(target);
                EXPECT_EQ(text.lineOf(target->chapterPosition), text.lineOf(chapter));
                EXPECT_TRUE(target->verseFound);
                EXPECT_EQ(target->versePosition, verseLine(book.number, c, v));
                locateReference(text, cat, target->versePosition, state);
                EXPECT_EQ(state.current.book, book.abbreviation);
                EXPECT_EQ(cp1251::trim(state.current.chapter), std::to_string(c));
                EXPECT_EQ(state.current.verse, std::to_string(v));
            }
        }
    }
}

// A verse the chapter does not have stops at the chapter line instead of
// running on into a later chapter or book.
TEST(GotoKeys, VerseBeyondTheChapterStaysOnTheChapterLine) {
    struct Case {
        BookNumber book;
        int chapter;
    };
    const Case cases[] = {
        {1, 1},    // Genesis 1, followed by Genesis 2
        {3, 14},   // Leviticus 14
        {38, 1},   // Obadiah, a one-chapter book followed by Jonah
        {22, 150}, // the last psalm, followed by the unnumbered psalm's heading
        {77, 22},  // the end of the text
    };
    for (const Case& k : cases) {
        const int verse = test::catalogue().verseCount(k.book, k.chapter) + 1;
        SCOPED_TRACE(std::to_string(k.book) + " " + std::to_string(k.chapter) + ":" + std::to_string(verse));
        auto target = goToChapterVerse(test::text(), chapterKey(k.chapter), verseKey(verse),
                                       test::catalogue().book(k.book).startOffset);
        ASSERT_TRUE(target);
        EXPECT_FALSE(target->verseFound);
        EXPECT_EQ(target->versePosition, chapterLine(k.book, k.chapter));
    }
}

TEST(GotoKeys, SmallTextBoundsAndMissingKeys) {
    const std::string bytes = w("\t\tКНИГА\r\nГл.1\r\n\t1\tа\r\n\t2\tб\r\nГл.2\r\n\t1\tв\r\n\t2\tг\r\n\t3\tд\r\n");
    const ScriptureText text{bytes};
    const TextPosition ch2 = static_cast<TextPosition>(bytes.find(w("Гл.2")));

    auto verse3 = goToChapterVerse(text, ".2", "\t3", 0);
    ASSERT_TRUE(verse3);
    EXPECT_EQ(verse3->chapterPosition, ch2 + 2);
    EXPECT_EQ(verse3->versePosition, static_cast<TextPosition>(bytes.find("\t3")));
    EXPECT_TRUE(verse3->verseFound);

    // Chapter 1 has no verse 3: the chapter line, not chapter 2's verse 3.
    auto stays = goToChapterVerse(text, ".1", "\t3", 0);
    ASSERT_TRUE(stays);
    EXPECT_EQ(stays->versePosition, static_cast<TextPosition>(bytes.find(w("Гл.1"))));
    EXPECT_FALSE(stays->verseFound);

    // The last chapter of the text: the search ends with the text.
    auto last = goToChapterVerse(text, ".2", "\t4", 0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->versePosition, ch2);

    // A chapter key that does not occur, or a start outside the text: no jump.
    EXPECT_FALSE(goToChapterVerse(text, ".3", "\t1", 0));
    EXPECT_FALSE(goToChapterVerse(text, ".1", "\t1", ch2));
    EXPECT_FALSE(goToChapterVerse(text, ".1", "\t1", -1));
    EXPECT_FALSE(goToChapterVerse(text, ".1", "\t1", text.size() + 1));
}

// The chapter steps: where each lands (book, chapter) or that it does
// nothing, and that the jump built from it shows verse 1 of that chapter.
TEST(ChapterSteps, EdgesOfBooksAndOfTheText) {
    struct Case {
        const char* book;     // abbreviation of the current reference
        const char* chapter;  // chapter text of the current reference
        bool next;
        BookNumber toBook;    // 0: nothing happens
        int toChapter;
    };
    const Case cases[] = {
        {"Быт.", "5  ", true, 1, 6},
        {"Быт.", "50 ", true, 2, 1},
        {"Откр.", "22 ", true, 0, 0},
        {"Откр.", "21 ", true, 77, 22},
        {"Исх.", "1  ", false, 1, 50},
        {"Быт.", "1  ", false, 0, 0},
        {"Быт.", "2  ", false, 1, 1},
        {"Пс.", "150", true, 23, 1},
        {"Притч.", "1  ", false, 22, 150},
        {"Иов", "42 ", true, 22, 1},
        {"Пс.", "118", false, 22, 117},
        {"Авд.", "1  ", true, 39, 1},
        {"Авд.", "1  ", false, 37, 9},
        {"Ин.", "1", true, 54, 2},     // on a title line the chapter text is "1"
        {"Сир.", "", true, 27, 1},     // the preface verses before chapter 1
        {"Сир.", "", false, 26, 19},
        {"Быт.", "", false, 0, 0},
        {"", "", true, 0, 0},          // nothing located yet
        {"Бытие", "5  ", true, 0, 0},  // a full name is no abbreviation
        {"Быт.", "5x ", true, 0, 0},
    };
    const BookCatalogue& cat = test::catalogue();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.book) + "|" + k.chapter + (k.next ? " next" : " previous"));
        const Reference current{w(k.book), k.chapter, "1"};
        auto jump = k.next ? nextChapter(current, cat) : previousChapter(current, cat);
        if (k.toBook == 0) {
            EXPECT_FALSE(jump);
            continue;
        }
        ASSERT_TRUE(jump);
        EXPECT_EQ(jump->book, k.toBook);
        EXPECT_EQ(jump->chapter, k.toChapter);
        EXPECT_EQ(jump->chapterKey, chapterKey(k.toChapter));
        EXPECT_EQ(jump->verseKey, "\t1");
        EXPECT_EQ(jump->startPos, cat.book(k.toBook).startOffset);
        auto target = goToChapterVerse(test::text(), jump->chapterKey, jump->verseKey, jump->startPos);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->versePosition, verseLine(k.toBook, k.toChapter, 1));
    }
}

}  // namespace
}  // namespace kelvora
