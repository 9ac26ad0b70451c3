// The generated text against its line grammar, and the line index.
#include "core/scripture_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>

#include "core/embedded_resources.h"
#include "core/goto_keys.h"
#include "test_text.h"

namespace kelvora {
using test::text;
using test::u;
using test::w;

namespace {

// The enumerators index the counts array in FollowsTheLineGrammar, so their order fixes its slots,
// and the five of them fill counts[5].
enum class Kind { Title, Chapter, Verse, Separator, PrefaceHeading };

// Accepts one to three digits without a leading zero, so "7" and "150" pass while "", "0", "07"
// and "1000" fail.
bool allDigits(std::string_view s) {
    return !s.empty() && s.size() <= 3 && s[0] != '0' &&
           s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Classifies a line by the grammar; fails the test on a line of no kind.
Kind classify(std::string_view line, int n) {
    // An empty line is the blank separator between books.
    if (line.empty()) return Kind::Separator;
    // Two tabs open a title line; this is tested before the verse rule, because a verse line also
    // starts with a tab.
    if (line.substr(0, 2) == "\t\t") return Kind::Title;
    if (line == w("Предисловие:")) return Kind::PrefaceHeading;
    // The substr(0, 3) comparison takes the mark as three bytes, so the chapter number begins at
    // offset 3.
    if (line.substr(0, 3) == w("Гл.") || line.substr(0, 3) == w("Пс.")) {
        EXPECT_TRUE(allDigits(line.substr(3))) << "line " << n;
        return Kind::Chapter;
    }
    // Any other line must be a verse: tab, number, tab, body.
    EXPECT_EQ(line[0], '\t') << "line " << n;
    size_t tab = line.find('\t', 1);
    EXPECT_NE(tab, std::string_view::npos) << "line " << n;
    EXPECT_TRUE(allDigits(line.substr(1, tab - 1))) << "line " << n;
    std::string_view body = line.substr(tab + 1);
    EXPECT_FALSE(body.empty()) << "line " << n;
    // The body may not start or end with a blank or a control byte, and it may hold no tab, CR or
    // LF.
    EXPECT_GT(static_cast<unsigned char>(body.front()), ' ') << "line " << n;
    EXPECT_GT(static_cast<unsigned char>(body.back()), ' ') << "line " << n;
    EXPECT_EQ(body.find_first_of("\t\r\n"), std::string_view::npos) << "line " << n;
    return Kind::Verse;
}

}  // namespace

TEST(ScriptureText, FollowsTheLineGrammar) {
    const ScriptureText& t = text();
    // The size floor keeps an empty or cut-off text from passing the grammar checks trivially.
    ASSERT_GT(t.size(), 4000000);
    EXPECT_EQ(t.bytes().find('\0'), std::string_view::npos);
    // Because the text ends with CR LF, the line index ends with an empty line after it, which is
    // checked a few lines below.
    EXPECT_EQ(t.bytes().substr(t.size() - 2), "\r\n");
    // Every break is CR LF.
    for (int n = 1; n < t.lineCount(); ++n) ASSERT_EQ(t.bytes().substr(t.lineStart(n) - 2, 2), "\r\n");
    EXPECT_TRUE(t.line(t.lineCount() - 1).empty());

    int counts[5] = {};
    // n + 1 < lineCount leaves out the final empty line, so it is not counted as a separator.
    for (int n = 0; n + 1 < t.lineCount(); ++n) ++counts[static_cast<int>(classify(t.line(n), n))];
    // The 78 titles are one per book plus the second heading inside Psalms, and the 76 separators
    // are one between each neighbouring pair of books.
    EXPECT_EQ(counts[static_cast<int>(Kind::Title)], 78);
    EXPECT_EQ(counts[static_cast<int>(Kind::Chapter)], 1360);
    EXPECT_EQ(counts[static_cast<int>(Kind::Separator)], 76);
    EXPECT_EQ(counts[static_cast<int>(Kind::PrefaceHeading)], 1);
    EXPECT_EQ(counts[static_cast<int>(Kind::Verse)], 37092);
}

TEST(ScriptureText, BooksChaptersAndVersesRunInOrder) {
    const ScriptureText& t = text();
    const BookCatalogue& cat = test::catalogue();
    for (const Book& b : cat.books()) {
        int first = t.lineOf(b.startOffset);
        // A book runs to the separator before the next book's title, and the last book runs to the
        // final empty line.
        int last = b.number < kBookCount ? t.lineOf(cat.book(b.number + 1).startOffset) - 1 : t.lineCount() - 1;
        ASSERT_EQ(t.lineStart(first), b.startOffset);
        ASSERT_EQ(t.line(first), "\t\t" + b.titleLine) << b.number;
        if (b.number > 1) {
            // Every book after the first must be preceded by a blank separator line.
            EXPECT_TRUE(t.line(first - 1).empty());
        }
        int chapter = 0, verse = 0;
        // Book 22 marks its chapters differently from every other book.
        std::string mark = w(b.number == 22 ? "Пс." : "Гл.");
        bool extraPsalm = false;
        // Stopping before last leaves out the separator or final empty line.
        for (int n = first + 1; n < last; ++n) {
            std::string_view line = t.line(n);
            if (line.substr(0, 2) == "\t\t") {
                // Only Psalms has a second heading: the unnumbered psalm after 150.
                ASSERT_EQ(b.number, 22);
                ASSERT_EQ(line, "\t\t" + w("[Псалом Давида на единоборство с Голиафом "));
                ASSERT_EQ(chapter, 150);
                extraPsalm = true;
                verse = 0;
            } else if (line.substr(0, 3) == mark) {
                // Once the extra psalm has begun, no chapter line may follow it.
                ASSERT_FALSE(extraPsalm);
                if (chapter > 0) {
                    // A new chapter line closes the previous chapter, which must have exactly the
                    // catalogue's verse count.
                    EXPECT_EQ(verse, cat.verseCount(b.number, chapter)) << b.number << ":" << chapter;
                }
                // Chapters must run 1, 2, 3 and so on without gaps.
                ASSERT_EQ(line.substr(3), std::to_string(++chapter)) << b.number;
                verse = 0;
            } else if (line[0] == '\t') {
                // Verse numbers restart at 1 after each chapter line and after the extra heading.
                ASSERT_EQ(line.substr(1, line.find('\t', 1) - 1), std::to_string(++verse)) << b.number << ":" << chapter;
            } else {
                // The only other line allowed is the preface heading, directly after the title of
                // book 27.
                ASSERT_EQ(b.number, 27);
                ASSERT_EQ(line, w("Предисловие:"));
                ASSERT_EQ(n, first + 1);
            }
        }
        // Psalms ends inside the extra psalm, so its last count is checked against that psalm's
        // seven verses, not the catalogue.
        if (b.number == 22) {
            EXPECT_TRUE(extraPsalm);
            EXPECT_EQ(verse, 7);
        } else {
            EXPECT_EQ(verse, cat.verseCount(b.number, chapter)) << b.number << ":" << chapter;
        }
        // The extra heading does not advance chapter, so Psalms still ends at its catalogue
        // chapter count.
        EXPECT_EQ(chapter, b.chapterCount) << b.number;
    }
}

// The go-to jump finds a chapter by the first "." followed by its digits after
// the book's title, and a verse by the first TAB followed by its digits after
// the chapter line: the text must make both land on the right line.
TEST(ScriptureText, ChapterAndVerseKeysFindTheirLines) {
    const ScriptureText& t = text();
    const BookCatalogue& cat = test::catalogue();
    std::string_view bytes = t.bytes();
    for (const Book& b : cat.books()) {
        for (int c = 1; c <= b.chapterCount; ++c) {
            // The key must first appear two bytes into the chapter line, so no earlier text in the
            // book may contain it.
            size_t p = bytes.find(chapterKey(c), static_cast<size_t>(b.startOffset));
            ASSERT_NE(p, std::string_view::npos);
            TextPosition chapterStart = test::chapterLine(b.number, c);
            ASSERT_EQ(static_cast<TextPosition>(p), chapterStart + 2) << b.number << ":" << c;
            for (int v = 1; v <= cat.verseCount(b.number, c); ++v) {
                // Each verse key is searched from the chapter key onwards and must hit the start
                // of its own verse line.
                size_t q = bytes.find(verseKey(v), p);
                ASSERT_EQ(static_cast<TextPosition>(q), test::verseLine(b.number, c, v)) << b.number << ":" << c << ":" << v;
            }
        }
    }
}

namespace {

// The text of verse v of chapter c of book b; chapter 151 of Psalms is the
// unnumbered psalm after the second heading.
std::string_view verseText(BookNumber b, int c, int v) {
    const ScriptureText& t = text();
    TextPosition at = test::verseLine(b, c, v);
    // The extra psalm's verses follow the second heading, so they are found after it. Starting two
    // bytes past the book's start skips the title's own tabs.
    if (b == 22 && c == 151) {
        size_t heading = t.bytes().find("\t\t" + w("[Псалом Давида на единоборство"),
                                        static_cast<size_t>(test::catalogue().book(b).startOffset) + 2);
        std::string key(1, '\t');
        key += std::to_string(v);
        key += '\t';
        size_t found = t.bytes().find(key, heading);
        // A missing verse gives -1, so an empty body is returned and the case fails instead of
        // reading out of range.
        at = found == std::string_view::npos ? -1 : static_cast<TextPosition>(found);
    }
    if (at < 0) return {};
    std::string_view line = t.line(t.lineOf(at));
    // The body is everything after the tab that follows the verse number.
    return line.substr(line.find('\t', 1) + 1);
}

// Each letter is one byte: isCyrillic says which bytes are letters, and a word is all capitals
// only if isCapital accepts every byte.
bool isCapital(unsigned char ch) { return (ch >= 0xC0 && ch <= 0xDF) || ch == 0xA8; }
bool isCyrillic(unsigned char ch) { return ch >= 0xC0 || ch == 0xA8 || ch == 0xB8; }

}  // namespace

// Places where the source lost words or carried an editorial heading into a
// verse read as the printed text.
TEST(ScriptureText, MendedVersesReadAsPrinted) {
    // Says whether the reading must appear anywhere in the verse body, at its start or at its end.
    enum class Place { Within, Starts, Ends };
    struct Case { const char* book; int chapter, verse; Place place; const char* reading; };
    const Case cases[] = {
        {"Пс.", 151, 1, Place::Ends, "юнейший в доме отца моего; пас овец отца моего."},
        {"Суд.", 16, 13, Place::Within, "в ткань и прибьешь ее гвоздем к ткальной колоде, [то я буду бессилен"},
        {"Быт.", 34, 11, Place::Starts, "Сихем же сказал отцу ее и братьям ее:"},
        {"Втор.", 5, 27, Place::Within, "Господь, Бог наш, и ты пересказывай нам все"},
        {"1 Цар.", 8, 11, Place::Within, "он возьмет, и приставит их к колесницам своим,"},
        {"1 Цар.", 14, 42, Place::Within, "бросьте жребий между мною и между Ионафаном, сыном моим,"},
        {"Дан.", 5, 15, Place::Within, "это написанное и объяснить мне значение его;"},
        {"Сир.", 3, 14, Place::Starts, "ибо милосердие к отцу не будет забыто;"},
        {"3 Езд.", 2, 48, Place::Ends, "какие видел ты дивные дела Господа Бога."},
        {"3 Езд.", 14, 48, Place::Ends, "река знания. Так я и сделал."},
        {"2 Мак.", 1, 1, Place::Starts, "Братьям Иудеям в Египте — радоваться;"},
    };
    for (const Case& c : cases) {
        const BookNumber b = test::catalogue().findByAbbreviation(w(c.book));
        // findByAbbreviation gives 0 for an unknown abbreviation, so a misspelt case fails here.
        ASSERT_NE(b, 0) << c.book;
        const std::string_view body = verseText(b, c.chapter, c.verse);
        const std::string reading = w(c.reading);
        SCOPED_TRACE(std::string(c.book) + " " + std::to_string(c.chapter) + ":" + std::to_string(c.verse));
        switch (c.place) {
        case Place::Within: EXPECT_NE(body.find(reading), std::string_view::npos) << u(body); break;
        case Place::Starts: EXPECT_TRUE(body.starts_with(reading)) << u(body); break;
        case Place::Ends: EXPECT_TRUE(body.ends_with(reading)) << u(body); break;
        }
    }
}

// Words in capitals inside verses are only the writing on the wall in Daniel
// and the name of the Branch in Zechariah; any other is a heading run into a
// verse.
TEST(ScriptureText, NoCapitalHeadingInsideAVerse) {
    const ScriptureText& t = text();
    const std::string allowed[] = {w("МЕНЕ"), w("ТЕКЕЛ"), w("УПАРСИН"), w("ПЕРЕС"), w("ОТРАСЛЬ")};
    for (int n = 0; n + 1 < t.lineCount(); ++n) {
        std::string_view line = t.line(n);
        // Only verse lines are scanned; lines that are too short, lack the leading tab, or are
        // titles (two tabs) are skipped.
        if (line.size() < 2 || line[0] != '\t' || line[1] == '\t') continue;
        std::string_view body = line.substr(line.find('\t', 1) + 1);
        for (size_t i = 0; i < body.size();) {
            size_t end = i;
            bool capitals = true;
            // A word is a maximal run of letter bytes, and one lowercase byte clears capitals.
            for (; end < body.size() && isCyrillic(static_cast<unsigned char>(body[end])); ++end)
                capitals = capitals && isCapital(static_cast<unsigned char>(body[end]));
            // A byte that is not a letter moves the scan on by one.
            if (end == i) {
                ++i;
                continue;
            }
            std::string_view word = body.substr(i, end - i);
            // A single capital letter is not treated as a heading.
            if (capitals && word.size() > 1) {
                EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), word), std::end(allowed))
                    << "line " << n << ": " << u(body);
            }
            i = end;
        }
    }
}

TEST(ScriptureText, LineIndexMapsToViewPositions) {
    // The four lines are "ab", "cd", "" and "e", which start at 0, 4, 8 and 10.
    ScriptureText t(std::string("ab\r\ncd\r\n\r\ne"));
    ASSERT_EQ(t.lineCount(), 4);
    EXPECT_EQ(t.line(1), "cd");
    EXPECT_EQ(t.line(2), "");
    // The CR and LF belong to the line they end.
    EXPECT_EQ(t.lineOf(2), 0);  // the CR
    EXPECT_EQ(t.lineOf(3), 0);  // the LF
    EXPECT_EQ(t.lineOf(4), 1);
    struct Case { TextPosition text; int view; TextPosition back; };
    // In the view each CR LF is one character: text 4 follows one break and maps to view 3, and
    // text 11 follows three breaks and maps to 8. Both the CR (2) and the LF (3) map to view 2,
    // which maps back to the CR.
    const Case cases[] = {
        {0, 0, 0}, {2, 2, 2}, {3, 2, 2}, {4, 3, 4}, {6, 5, 6}, {8, 6, 8}, {10, 7, 10}, {11, 8, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.toViewPosition(c.text), c.view) << c.text;
        EXPECT_EQ(t.fromViewPosition(c.view), c.back) << c.view;
    }
    // An empty text still has one empty line.
    ScriptureText empty{std::string()};
    EXPECT_EQ(empty.lineCount(), 1);
    EXPECT_EQ(empty.line(0), "");
    EXPECT_EQ(empty.toViewPosition(0), 0);
}

TEST(ScriptureText, CopiesKeepTheirBytes) {
    // A short text lives inside its string object: a copy must read its own.
    auto original = std::make_unique<ScriptureText>(std::string("ab\r\ncd"));
    const ScriptureText copy(*original);
    // Destroying the original frees its string, so a copy that pointed into that string would read
    // freed storage.
    original.reset();
    EXPECT_EQ(copy.bytes(), "ab\r\ncd");
    EXPECT_EQ(copy.line(1), "cd");
    // The program's own text is read in place, and so is a copy of it.
    const ScriptureText& own = ScriptureText::embedded();
    const ScriptureText ownCopy(own);
    // Equal data pointers show that a copy of the embedded text shares its bytes.
    EXPECT_EQ(ownCopy.bytes().data(), own.bytes().data());
    EXPECT_EQ(ownCopy.lineCount(), own.lineCount());
}

TEST(ScriptureText, BuiltInLineIndexMatchesTheText) {
    // The program carries its line index ready-made; it must be the one the
    // text itself gives, line for line.
    const std::span<const TextPosition> builtIn = resources::bibleLineStarts();
    // Scanning the bytes builds the index afresh, and this serves as the reference for the
    // built-in table.
    const ScriptureText scanned{std::string(resources::bible())};
    ASSERT_EQ(builtIn.size(), static_cast<size_t>(scanned.lineCount()));
    for (int n = 0; n < scanned.lineCount(); ++n) ASSERT_EQ(builtIn[static_cast<size_t>(n)], scanned.lineStart(n)) << n;
    const ScriptureText& own = ScriptureText::embedded();
    EXPECT_EQ(&own.bytes()[0], resources::bible().data());
    EXPECT_EQ(own.lineCount(), scanned.lineCount());
    // The last line is the empty one after the final CR LF, so it starts at the text's size.
    EXPECT_EQ(own.lineStart(own.lineCount() - 1), own.size());
    // An index that does not fit its text is not trusted.
    static const TextPosition foreign[] = {0, 4, 9};
    const std::string bytes = "ab\r\ncd\r\n";
    const ScriptureText fitted(bytes, foreign, ScriptureText::Borrowed{});
    EXPECT_EQ(fitted.lineCount(), 3);
    EXPECT_EQ(fitted.line(1), "cd");
}

TEST(ScriptureText, ViewMappingRoundTripsOnTheWholeText) {
    const ScriptureText& t = text();
    // Every 97th line gives a sample spread over the whole text.
    for (int n = 0; n < t.lineCount(); n += 97) {
        TextPosition p = t.lineStart(n);
        ASSERT_EQ(t.fromViewPosition(t.toViewPosition(p)), p);
        // Line n has n breaks before it, and each counts one byte less in the view, so the view
        // position is p - n.
        ASSERT_EQ(t.toViewPosition(p), p - n);
    }
    // The end of the text follows lineCount - 1 breaks.
    EXPECT_EQ(t.toViewPosition(t.size()), t.size() - (t.lineCount() - 1));
}

}  // namespace kelvora
