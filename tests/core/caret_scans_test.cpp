#include "core/caret_scans.h"

#include <gtest/gtest.h>

#include "core/locator.h"
#include "test_text.h"

namespace kelvora {
namespace {

using test::u;
using test::verseLine;
using test::w;

// Position of a fragment (UTF-8) inside the line of verse v of chapter c of
// book b, plus an offset.
TextPosition inVerse(BookNumber b, int c, int v, std::string_view fragment, int offset = 0) {
    const TextPosition line = verseLine(b, c, v);
    const size_t at = test::text().line(test::text().lineOf(line)).find(w(fragment));
    EXPECT_NE(at, std::string_view::npos) << fragment;
    return line + static_cast<TextPosition>(at) + offset;
}

// The verse text of a verse line: everything after its second TAB.
std::string verseText(BookNumber b, int c, int v) {
    std::string_view line = test::text().line(test::text().lineOf(verseLine(b, c, v)));
    return std::string(line.substr(line.find('\t', 1) + 1));
}

// Opens the menu as the window does: a locate at the caret sets the status
// panels and the saved reference, then the menu is prepared.
CaretMenu menuAt(TextPosition caret, bool bookmarksShown = true) {
    LocatorState state;
    Location loc = locateReference(test::text(), test::catalogue(), caret, state);
    return prepareCaretMenu(test::text().bytes(), caret, bookmarksShown, placeKind(loc.panels[1], loc.panels[2]), state.saved);
}

TEST(CaretScans, WordScanOnSmallTexts) {
    struct Case {
        const char* text;
        int caret;  // in bytes of the Windows-1251 text
        const char* word;
    };
    const Case cases[] = {
        {"слово", 0, ""},          // nothing before the caret
        {"слово", 5, "слово"},     // at the end of the text
        {"слово", 2, "слово"},     // inside: extends both ways
        {"и мир", 1, "и"},
        {"её", 1, "е"},            // ё ends a word
        {"её", 2, ""},             // the character before the caret is ё
        {"Ёлка", 2, "лка"},        // Ё is no letter either
        {"abcДом", 6, "Дом"},      // Latin letters are no letters
        {"12Дом3", 3, "Дом"},      // nor digits
        {"Я", 1, "Я"},             // 0xFF is a letter
        {"\tслово\r\n", 7, ""},    // caret after the CR
    };
    for (const Case& k : cases) {
        EXPECT_EQ(u(wordAtCaret(w(k.text), k.caret)), k.word) << k.text << " @" << k.caret;
    }
    EXPECT_TRUE(isWordLetter(w("а")[0]));
    EXPECT_FALSE(isWordLetter(w("ё")[0]));
    EXPECT_FALSE(isWordLetter('z'));
}

TEST(CaretScans, VerseScanOnSmallTexts) {
    const std::string t = w("\t\tКНИГА\r\nГл.1\r\n\t1\tВ начале [230] лет.\r\n\t12 \tИ было так.\r\n");
    auto verse = [&](std::string_view at, int offset) {
        return u(verseAtCaret(t, static_cast<TextPosition>(t.find(w(at)) + offset)));
    };
    EXPECT_EQ(verse("начале", 0), "В начале [230] лет.");
    EXPECT_EQ(verse("В нач", 0), "В начале [230] лет.");   // first character of the text
    EXPECT_EQ(verse("230", 1), "В начале [230] лет.");     // on a digit inside the text
    EXPECT_EQ(verse("лет.", 4), "");                       // on the CR
    EXPECT_EQ(verse("\t1\t", 1), "");                      // on the number
    EXPECT_EQ(verse("\t1\t", 2), "");                      // on the TAB before the text
    EXPECT_EQ(verse("И было", 2), "И было так.");          // the form with a blank before the TAB
    EXPECT_EQ(verse(" \tИ", 0), " ");                      // on that blank: only the blank lies between stops
    EXPECT_EQ(verse("КНИГА", 2), "КНИГА");                 // not a verse line: between the stops
    EXPECT_EQ(verse("Гл.", 1), "\nГл.");                   // LF is no stop character
    EXPECT_EQ(u(verseAtCaret(t, static_cast<TextPosition>(t.size()))), "");
    EXPECT_EQ(u(verseAtCaret(t, 0)), "");
}

TEST(CaretScans, WordItem) {
    const CaretMenu loved = menuAt(inVerse(54, 3, 16, "возлюбил", 3));
    EXPECT_TRUE(loved.findWordEnabled);
    EXPECT_EQ(u(loved.findWordCaption), "Найти слово: \"возлюбил\"");
    EXPECT_EQ(u(loved.word.value_or("")), "возлюбил");

    for (TextPosition caret : {inVerse(1, 1, 1, "и землю", 1), 0,
                               inVerse(53, 7, 47, "её", 1)}) {
        const CaretMenu menu = menuAt(caret);
        EXPECT_FALSE(menu.findWordEnabled) << caret;
        EXPECT_EQ(u(menu.findWordCaption), "Найти слово:");
        EXPECT_FALSE(menu.word);
    }
}

TEST(CaretScans, CopyVerseItem) {
    struct Case {
        TextPosition caret;
        const char* reference;  // empty: the item is disabled
        BookNumber b;
        int c, v;               // the verse offered, when enabled
    };
    const ScriptureText& text = test::text();
    const Case cases[] = {
        {inVerse(54, 3, 16, "возлюбил", 3), "Ин.3:16", 54, 3, 16},
        {inVerse(22, 22, 1, "Давида"), "Пс.22:1", 22, 22, 1},
        {inVerse(1, 5, 3, "Адам"), "Быт.5:3", 1, 5, 3},              // before "[230]"
        {inVerse(1, 5, 3, "230", 1), "Быт.5:3", 1, 5, 3},             // on a digit of it
        {inVerse(1, 5, 3, "лет и"), "Быт.5:3", 1, 5, 3},              // after it
        {verseLine(54, 3, 16) + 1, "", 0, 0, 0},                       // on the verse number
        {text.lineEnd(text.lineOf(verseLine(54, 3, 16))), "", 0, 0, 0},  // before the CR
        {text.size(), "", 0, 0, 0},                                    // end of the text
        {0, "", 0, 0, 0},
        {test::catalogue().book(54).startOffset + 4, "", 0, 0, 0},     // a title line
        {test::chapterLine(54, 3), "", 0, 0, 0},                       // a chapter line
        {test::chapterLine(54, 3) + 1, "", 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.caret) + " " + k.reference);
        const CaretMenu menu = menuAt(k.caret);
        EXPECT_EQ(u(menu.copyVerseCaption), std::string("Копировать стих: ") + k.reference);
        EXPECT_EQ(u(menu.reference), k.reference);
        EXPECT_EQ(menu.copyVerseEnabled, *k.reference != '\0');
        if (menu.copyVerseEnabled) {
            EXPECT_EQ(menu.verse, verseText(k.b, k.c, k.v));
        }
    }
}

TEST(CaretScans, ReferenceAndClipboardText) {
    EXPECT_EQ(u(verseReference({w("Пс."), "118", "176"})), "Пс.118:176");
    EXPECT_EQ(u(verseReference({w("1 Цар."), "3  ", "1"})), "1 Цар.3:1");
    EXPECT_EQ(verseReference({std::string(300, 'x'), "1  ", "1"}).size(), 255u);
    EXPECT_EQ(u(verseClipboardText(w("Ин.3:16"), w("Ибо так"))), "[Ин.3:16] Ибо так");
    EXPECT_EQ(u(menuAt(0, true).bookmarksCaption), "Скрыть закладки");
    EXPECT_EQ(u(menuAt(0, false).bookmarksCaption), "Показать закладки");
}

// The menu's state: each opening prepares the copy again, a copy empties the
// reference, and a word survives openings that find none.
TEST(CaretScans, MenuStateAcrossOpeningsAndCopies) {
    const TextPosition caret = inVerse(54, 3, 16, "возлюбил", 3);
    LocatorState ls;
    Location loc = locateReference(test::text(), test::catalogue(), caret, ls);
    CaretMenuState menu;
    auto open = [&](TextPosition at) {
        return menu.prepare(test::text().bytes(), at, true, placeKind(loc.panels[1], loc.panels[2]), ls.saved);
    };
    const std::string clip = "[Ин.3:16] " + u(verseText(54, 3, 16));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(open(caret).copyVerseEnabled);
        EXPECT_EQ(u(menu.copyVerse().value_or("")), clip);
        EXPECT_TRUE(menu.reference().empty());
        EXPECT_FALSE(menu.copyVerse());  // not again without an opening
    }
    EXPECT_EQ(u(menu.word()), "возлюбил");
    EXPECT_FALSE(open(verseLine(54, 3, 16) + 1).findWordEnabled);
    EXPECT_EQ(u(menu.word()), "возлюбил");
}

}  // namespace
}  // namespace kelvora
