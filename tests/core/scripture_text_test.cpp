// The generated text against its line grammar, and the line index.
#include "core/scripture_text.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/goto_keys.h"
#include "test_text.h"

namespace kelvora {
using test::text;
using test::w;

namespace {

enum class Kind { Title, Chapter, Verse, Separator, PrefaceHeading };

bool allDigits(std::string_view s) {
    return !s.empty() && s.size() <= 3 && s[0] != '0' &&
           s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Classifies a line by the grammar; fails the test on a line of no kind.
Kind classify(std::string_view line, int n) {
    if (line.empty()) return Kind::Separator;
    if (line.substr(0, 2) == "\t\t") return Kind::Title;
    if (line == w("Предисловие:")) return Kind::PrefaceHeading;
    if (line.substr(0, 3) == w("Гл.") || line.substr(0, 3) == w("Пс.")) {
        EXPECT_TRUE(allDigits(line.substr(3))) << "line " << n;
        return Kind::Chapter;
    }
    EXPECT_EQ(line[0], '\t') << "line " << n;
    size_t tab = line.find('\t', 1);
    EXPECT_NE(tab, std::string_view::npos) << "line " << n;
    EXPECT_TRUE(allDigits(line.substr(1, tab - 1))) << "line " << n;
    std::string_view body = line.substr(tab + 1);
    EXPECT_FALSE(body.empty()) << "line " << n;
    EXPECT_GT(static_cast<unsigned char>(body.front()), ' ') << "line " << n;
    EXPECT_GT(static_cast<unsigned char>(body.back()), ' ') << "line " << n;
    EXPECT_EQ(body.find_first_of("\t\r\n"), std::string_view::npos) << "line " << n;
    return Kind::Verse;
}

}  // namespace

TEST(ScriptureText, FollowsTheLineGrammar) {
    const ScriptureText& t = text();
    ASSERT_GT(t.size(), 4000000);
    EXPECT_EQ(t.bytes().find('\0'), std::string_view::npos);
    EXPECT_EQ(t.bytes().substr(t.size() - 2), "\r\n");
    // Every break is CR LF.
    for (int n = 1; n < t.lineCount(); ++n) ASSERT_EQ(t.bytes().substr(t.lineStart(n) - 2, 2), "\r\n");
    EXPECT_TRUE(t.line(t.lineCount() - 1).empty());

    int counts[5] = {};
    for (int n = 0; n + 1 < t.lineCount(); ++n) ++counts[static_cast<int>(classify(t.line(n), n))];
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
        int last = b.number < kBookCount ? t.lineOf(cat.book(b.number + 1).startOffset) - 1 : t.lineCount() - 1;
        ASSERT_EQ(t.lineStart(first), b.startOffset);
        ASSERT_EQ(t.line(first), "\t\t" + b.titleLine) << b.number;
        if (b.number > 1) {
            EXPECT_TRUE(t.line(first - 1).empty());
        }
        int chapter = 0, verse = 0;
        std::string mark = w(b.number == 22 ? "Пс." : "Гл.");
        bool extraPsalm = false;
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
                ASSERT_FALSE(extraPsalm);
                if (chapter > 0) {
                    EXPECT_EQ(verse, cat.verseCount(b.number, chapter)) << b.number << ":" << chapter;
                }
                ASSERT_EQ(line.substr(3), std::to_string(++chapter)) << b.number;
                verse = 0;
            } else if (line[0] == '\t') {
                ASSERT_EQ(line.substr(1, line.find('\t', 1) - 1), std::to_string(++verse)) << b.number << ":" << chapter;
            } else {
                ASSERT_EQ(b.number, 27);
                ASSERT_EQ(line, w("Предисловие:"));
                ASSERT_EQ(n, first + 1);
            }
        }
        if (b.number == 22) {
            EXPECT_TRUE(extraPsalm);
            EXPECT_EQ(verse, 7);
        } else {
            EXPECT_EQ(verse, cat.verseCount(b.number, chapter)) << b.number << ":" << chapter;
        }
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
            size_t p = bytes.find(chapterKey(c), static_cast<size_t>(b.startOffset));
            ASSERT_NE(p, std::string_view::npos);
            TextPosition chapterStart = test::chapterLine(b.number, c);
            ASSERT_EQ(static_cast<TextPosition>(p), chapterStart + 2) << b.number << ":" << c;
            for (int v = 1; v <= cat.verseCount(b.number, c); ++v) {
                size_t q = bytes.find(verseKey(v), p);
                ASSERT_EQ(static_cast<TextPosition>(q), test::verseLine(b.number, c, v)) << b.number << ":" << c << ":" << v;
            }
        }
    }
}

TEST(ScriptureText, LineIndexMapsToViewPositions) {
    ScriptureText t(std::string("ab\r\ncd\r\n\r\ne"));
    ASSERT_EQ(t.lineCount(), 4);
    EXPECT_EQ(t.line(1), "cd");
    EXPECT_EQ(t.line(2), "");
    EXPECT_EQ(t.lineOf(2), 0);  // the CR
    EXPECT_EQ(t.lineOf(3), 0);  // the LF
    EXPECT_EQ(t.lineOf(4), 1);
    struct Case { TextPosition text; int view; TextPosition back; };
    const Case cases[] = {
        {0, 0, 0}, {2, 2, 2}, {3, 2, 2}, {4, 3, 4}, {6, 5, 6}, {8, 6, 8}, {10, 7, 10}, {11, 8, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.toViewPosition(c.text), c.view) << c.text;
        EXPECT_EQ(t.fromViewPosition(c.view), c.back) << c.view;
    }
    ScriptureText empty{std::string()};
    EXPECT_EQ(empty.lineCount(), 1);
    EXPECT_EQ(empty.line(0), "");
    EXPECT_EQ(empty.toViewPosition(0), 0);
}

TEST(ScriptureText, ViewMappingRoundTripsOnTheWholeText) {
    const ScriptureText& t = text();
    for (int n = 0; n < t.lineCount(); n += 97) {
        TextPosition p = t.lineStart(n);
        ASSERT_EQ(t.fromViewPosition(t.toViewPosition(p)), p);
        ASSERT_EQ(t.toViewPosition(p), p - n);
    }
    EXPECT_EQ(t.toViewPosition(t.size()), t.size() - (t.lineCount() - 1));
}

}  // namespace kelvora
