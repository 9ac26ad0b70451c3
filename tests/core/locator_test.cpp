/*
 * Tests locateReference. It maps a caret position in the scripture text to a book, chapter and
 * verse and to three status-panel strings. It also updates a LocatorState that holds the current
 * and the saved reference. The cases cover verse lines, chapter lines, headings, book separators,
 * prefaces and both ends of the text.
 */
#include "core/locator.h"

#include <gtest/gtest.h>

#include "test_text.h"

namespace kelvora {
using test::u;
using test::w;

namespace {

// One caret position, with the panel texts and the book number expected there.
struct Expect {
    const char* what;
    TextPosition caret;
    const char* book;
    const char* chapter;  // status panel 1
    const char* verse;    // status panel 2
    BookNumber bookNumber;
};

// Runs the locator with the caller's state and can also hand back the whole Location. It returns
// the panels in UTF-8 so they compare with the literals.
std::array<std::string, 3> panelsAt(TextPosition caret, LocatorState& state, Location* out = nullptr) {
    Location loc = locateReference(test::text(), test::catalogue(), caret, state);
    if (out) *out = loc;
    return {u(loc.panels[0]), u(loc.panels[1]), u(loc.panels[2])};
}

// Start of the line that lies lines below the one holding p, so a case can point at a line by its
// distance from a known anchor.
TextPosition lineAfter(TextPosition p, int lines) {
    return test::text().lineStart(test::text().lineOf(p) + lines);
}

}  // namespace

TEST(Locator, StatusPanelsOnTheText) {
    const ScriptureText& t = test::text();
    const BookCatalogue& cat = test::catalogue();
    // The bracketed heading of the unnumbered psalm, which anchors two of the cases.
    const TextPosition extraHeading =
        static_cast<TextPosition>(t.bytes().find(w("\t\t[Псалом Давида на единоборство")));
    // Chapter panels are padded to a fixed width, as in "Гл.3  " and "Гл.10 ". The Psalter shows
    // its chapter as "Пс.118". Chapter lines give "Ст." with no number, and headings give empty
    // panels.
    const Expect cases[] = {
        {"start of the text", 0, "Быт.", "", "", 1},
        {"John 3:16, middle of the line", test::verseLine(54, 3, 16) + 20, "Ин.", "Гл.3  ", "Ст.16", 54},
        {"chapter line Пс.118", test::chapterLine(22, 118), "Пс.", "Пс.118", "Ст.", 22},
        {"chapter line end Пс.118", test::chapterLine(22, 118) + 6, "Пс.", "Пс.118", "Ст.", 22},
        {"Habakkuk 2:10", test::verseLine(42, 2, 10) + 5, "Авв.", "Гл.2  ", "Ст.10", 42},
        {"Habakkuk 2:1", test::verseLine(42, 2, 1), "Авв.", "Гл.2  ", "Ст.1", 42},
        {"seventh line of the unnumbered psalm", lineAfter(extraHeading, 7), "Пс.", "Пс.150", "Ст.7", 22},
        {"its heading", extraHeading + 3, "Пс.", "", "", 22},
        {"separator before book 2", cat.book(2).startOffset - 2, "Быт.", "Гл.50 ", "Ст.26", 1},
        {"preface heading of Sirach", lineAfter(cat.book(27).startOffset, 1), "Сир.", "", "", 27},
        {"preface verse 3 of Sirach", lineAfter(cat.book(27).startOffset, 4), "Сир.", "Гл.", "Ст.3", 27},
        {"Sirach 1:1", test::verseLine(27, 1, 1), "Сир.", "Гл.1  ", "Ст.1", 27},
        {"chapter line Гл.1", test::chapterLine(1, 1), "Быт.", "Гл.1  ", "Ст.", 1},
        {"chapter line Гл.10", test::chapterLine(1, 10) + 2, "Быт.", "Гл.10 ", "Ст.", 1},
        {"bracketed figure in Genesis 5:3", test::verseLine(1, 5, 3) + 40, "Быт.", "Гл.5  ", "Ст.3", 1},
        {"verse 118:176", test::verseLine(22, 118, 176), "Пс.", "Пс.118", "Ст.176", 22},
        {"the empty line after the end", t.size(), "Откр.", "Гл.22 ", "Ст.21", 77},
        {"the last LF", t.size() - 1, "Откр.", "Гл.22 ", "Ст.21", 77},
    };
    for (const Expect& c : cases) {
        ASSERT_GE(c.caret, 0) << c.what;
        // A fresh state per case, so no case inherits a reference from the one before it.
        LocatorState state;
        Location loc;
        auto panels = panelsAt(c.caret, state, &loc);
        EXPECT_EQ(panels[0], c.book) << c.what;
        EXPECT_EQ(panels[1], c.chapter) << c.what;
        EXPECT_EQ(panels[2], c.verse) << c.what;
        EXPECT_EQ(loc.book, c.bookNumber) << c.what;
    }
}

// On the next book's title line, the current reference takes the new book with chapter "1" but
// keeps verse 16. The saved reference still holds the last verse line visited.
TEST(Locator, TitleLineKeepsVerseAndSavedReference) {
    LocatorState state;
    panelsAt(test::verseLine(54, 3, 16), state);
    const Reference john{w("Ин."), w("3  "), "16"};
    EXPECT_EQ(state.current, john);
    EXPECT_EQ(state.saved, john);
    Location loc;
    panelsAt(test::catalogue().book(55).startOffset + 5, state, &loc);
    EXPECT_TRUE(loc.onTitleLine);
    EXPECT_EQ(state.current, (Reference{w("Деян."), "1", "16"}));
    EXPECT_EQ(state.saved, john);
}

// An empty text still reports book one and an unpadded "Гл.1", together with whatever verse the
// state already held.
TEST(Locator, EmptyViewLocatesBookOneAndKeepsTheVerse) {
    ScriptureText empty{std::string()};
    LocatorState state;
    state.current.verse = "7";
    Location loc = locateReference(empty, test::catalogue(), 0, state);
    EXPECT_FALSE(loc.onTitleLine);
    EXPECT_EQ(u(loc.panels[0]), "Быт.");
    EXPECT_EQ(u(loc.panels[1]), "Гл.1");
    EXPECT_EQ(u(loc.panels[2]), "Ст.7");
}

// Exhaustive over a sample of books that includes the Psalter and Sirach with its preface. The
// caret sits three bytes into each verse line.
TEST(Locator, EveryVerseLineReportsItsOwnPlace) {
    const BookCatalogue& cat = test::catalogue();
    for (BookNumber b : {1, 22, 27, 31, 61, 77}) {
        for (int c = 1; c <= cat.book(b).chapterCount; ++c)
            for (int v = 1; v <= cat.verseCount(b, c); ++v) {
                LocatorState state;
                locateReference(test::text(), cat, test::verseLine(b, c, v) + 3, state);
                ASSERT_EQ(state.current.book, cat.book(b).abbreviation);
                ASSERT_EQ(std::string(cp1251::trim(state.current.chapter)), std::to_string(c)) << b << ":" << c;
                ASSERT_EQ(state.current.verse, std::to_string(v)) << b << ":" << c << ":" << v;
            }
    }
}

}  // namespace kelvora
