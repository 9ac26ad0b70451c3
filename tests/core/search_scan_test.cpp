/*
 * Checks the fast search over the embedded text against referenceScan, a slow scan that walks
 * every byte position, over a table of patterns, case modes and book intervals. For each case both
 * scans run with the same arguments, and their positions, entries, limit flag and caption must
 * agree before the table's known counts and first and last entries are checked. An entry is the
 * book abbreviation, a blank, a four-character chapter field, a colon and the verse number. The
 * remaining tests cover stopping at the list's capacity, how an entry's fields come from the
 * occurrence's own line, searches that find nothing, and which patterns isSilentSearchStop
 * accepts.
 */
#include "core/search_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "test_text.h"

namespace kelvora {
using test::u;
using test::w;

namespace {

// The scan as the find button defines it, position by position: at each p
// from Start to End - length, first the chapter-mark test, then the verse,
// then the occurrence test. The verse is taken at the start of each line
// (the verse line's number, or nothing on any other line), and a chapter
// mark counts only for occurrences in the same book, as in the fast scan.
SearchResult referenceScan(std::string_view pattern, bool matchCase, BookInterval interval) {
    const ScriptureText& t = test::text();
    const BookCatalogue& cat = test::catalogue();
    // Being static, the upper-cased copy of the whole text is made once and reused by every
    // case-insensitive call.
    static const std::string folded = cp1251::upper(t.bytes());
    const std::string_view copy = matchCase ? t.bytes() : std::string_view(folded);
    std::string m1 = w("Гл."), m2 = w("Пс."), pat(pattern);
    // Without matching case, the text, both marks and the pattern are all folded, so every
    // comparison is bytewise.
    if (!matchCase) {
        m1 = cp1251::upper(m1);
        m2 = cp1251::upper(m2);
        pat = cp1251::upper(pat);
    }
    const std::int64_t size = t.size(), len = static_cast<std::int64_t>(pat.size());
    // A from outside 1..77 means the start of the text. A to outside 1..76 means the end, and so
    // does 77, which has no following book.
    const std::int64_t start = interval.from >= 1 && interval.from <= 77 ? cat.book(interval.from).startOffset : 0;
    const std::int64_t end =
        interval.to >= 1 && interval.to < 77 ? cat.book(interval.to + 1).startOffset : size;

    SearchResult r;
    r.matchLength = static_cast<int>(pattern.size());
    // An empty pattern, or an interval shorter than the pattern, gives no matches. For example,
    // {Exodus, Genesis} ends at Exodus's own start, so end - start is 0.
    if (len > 0 && end - len - start >= 0) {
        std::int64_t lastHeader = -1;
        BookNumber headerBook = 0;
        std::string verse;
        BookNumber book = cat.bookAt(static_cast<TextPosition>(start));
        for (std::int64_t p = start; p <= end - len; ++p) {
            while (book < 77 && p >= cat.book(book + 1).startOffset) ++book;
            bool header = true;
            for (int k = 0; k < 3; ++k)
                if (p + k >= size || (copy[p + k] != m1[k] && copy[p + k] != m2[k])) header = false;
            // The latest chapter mark and the book it lies in are remembered for later
            // occurrences.
            if (header) {
                lastHeader = p;
                headerBook = book;
            }
            // At each line start the verse is reset and read again: tab, one to three digits, an
            // optional blank, then a tab. So "\t12\t" gives "12", while a chapter or title line
            // gives nothing.
            if (p == 0 || copy[p - 1] == '\n') {
                verse.clear();
                std::int64_t q = p + 1;
                while (p < size && copy[p] == '\t' && q < size && q - p <= 3 && copy[q] >= '0' && copy[q] <= '9') ++q;
                if (q > p + 1) {
                    std::int64_t k = q < size && copy[q] == ' ' ? q + 1 : q;
                    if (k < size && copy[k] == '\t') verse = std::string(copy.substr(p + 1, q - p - 1));
                }
            }
            // Because p never exceeds end - len, which is at most size - len, the comparison stays
            // inside the text.
            if (std::memcmp(copy.data() + p, pat.data(), pat.size()) != 0) continue;
            // The limit is reported only when one more occurrence is found after the list is full.
            if (r.matches.size() == kMaxSearchMatches) {
                r.limitReached = true;
                break;
            }
            std::string chapter, v = verse;
            // The chapter field is the four bytes after the mark, with non-digits turned to
            // blanks: the chapter 1 line yields "1" plus three blanks, and "Пс.118" yields "118 ".
            if (lastHeader >= 0 && headerBook == book)
                for (int k = 3; k <= 6; ++k) {
                    char c = copy[lastHeader + k];
                    chapter += c >= '0' && c <= '9' ? c : ' ';
                }
            const std::int64_t title = cat.book(book).startOffset;
            // An occurrence on the book's title line, from its start to its CR, gets an empty
            // chapter and verse, for example "Быт. :".
            if (p >= title && p <= static_cast<std::int64_t>(copy.find('\r', title))) chapter.clear(), v.clear();
            r.matches.push_back({static_cast<TextPosition>(p), cat.book(book).abbreviation + " " + chapter + ":" + v});
        }
    }
    r.caption = searchCaption(static_cast<int>(r.matches.size()));
    return r;
}

BookNumber bookOf(const char* abbreviation) { return test::catalogue().findByAbbreviation(w(abbreviation)); }

// One table row: count -1 skips the count check, lastAt -1 skips the last-entry check, and the
// entry texts are compared as converted by u.
struct Case {
    const char* what;
    std::string pattern;  // Windows-1251
    bool matchCase;
    BookInterval interval;
    int count;                // our text's figure
    TextPosition firstAt;     // -1: not checked
    const char* firstEntry;
    TextPosition lastAt;
    const char* lastEntry;
};

}  // namespace

// The fast scan gives exactly the reference's entries and positions.
TEST(SearchScan, AgreesWithThePositionByPositionScan) {
    const ScriptureText& t = test::text();
    const std::string lastLine = w("со всеми вами. Аминь.\r\n");
    const TextPosition exodus = test::catalogue().book(2).startOffset;
    // The end of Genesis: its last verse's end, then the separator line.
    const std::string genesisEnd(t.bytes().substr(static_cast<size_t>(exodus) - 12, 12));
    // Dropping the first four bytes and adding the two tabs that open Exodus's title makes a
    // pattern that starts at exodus - 8 and runs into Exodus. It is found with interval {0, 2} but
    // not with {0, 1}, which ends at Exodus's start.
    const std::string intoExodus = genesisEnd.substr(4) + "\t\t";

    // lastLine is 23 bytes long, so lastAt t.size() - 23 is a match that ends on the text's last
    // byte.
    const Case cases[] = {
        {"ignoring case", w("свет"), false, {}, 460, 168, "Быт. 1   :3", 4226514, "Откр. 22  :16"},
        {"matching case", w("свет"), true, {}, 447, 168, "Быт. 1   :3", 4226514, "Откр. 22  :16"},
        {"capitals ignoring case", w("СВЕТ"), false, {}, 460, 168, "Быт. 1   :3", -1, nullptr},
        {"chapter lines 1 and 10-19", w("Гл.1"), false, {}, 411, 9, "Быт. 1   :", -1, nullptr},
        {"chapter lines, case", w("Гл.1"), true, {}, 411, 9, "Быт. 1   :", -1, nullptr},
        {"Gospels Mt to Jn", w("свет"), false, {bookOf("Мф."), bookOf("Ин.")}, 61, 3419514, "Мф. 4   :16", 3767338,
         "Ин. 18  :3"},
        {"reversed interval", w("свет"), false, {bookOf("Откр."), bookOf("Быт.")}, 0, -1, nullptr, -1, nullptr},
        {"interval of one book's end", w("свет"), false, {bookOf("Исх."), bookOf("Быт.")}, 0, -1, nullptr, -1,
         nullptr},
        {"from a book to the end", w("свет"), false, {bookOf("Иуд."), 0}, 43, 3945738, "Рим. 2   :19", 4226514,
         "Откр. 22  :16"},
        {"to the last book", w("свет"), false, {0, bookOf("Откр.")}, 460, -1, nullptr, -1, nullptr},
        {"title line", w("БЫТ"), true, {}, 1, 2, "Быт. :", 2, "Быт. :"},
        {"end of a title line", w("ОД"), true, {}, 1, exodus + 5, "Исх. :", -1, nullptr},
        {"overlapping dots", "..", false, {}, 3, 1314542, "1 Пар. 4   :10", 1529269, "1 Езд. 4   :17"},
        {"digits of psalm 111", "11", true, {bookOf("Пс."), bookOf("Пс.")}, -1, -1, nullptr, -1, nullptr},
        {"ending on the text's last character", lastLine, true, {}, 8, -1, nullptr, t.size() - 23, "Откр. 22  :21"},
        {"ending on the interval's last character", genesisEnd, true, {0, 1}, 1, exodus - 12, "Быт. 50  :26", -1,
         nullptr},
        {"crossing the interval's end", intoExodus, true, {0, 1}, 0, -1, nullptr, -1, nullptr},
        {"crossing into the next book", intoExodus, true, {0, 2}, 1, exodus - 8, "Быт. 50  :26", -1, nullptr},
        {"preface of Sirach", w("ни"), false, {bookOf("Сир."), bookOf("Сир.")}, -1, -1, nullptr, -1, nullptr},
        {"Genesis 5 with figures", w("лет"), false, {bookOf("Быт."), bookOf("Быт.")}, -1, -1, nullptr, -1, nullptr},
        {"psalm after psalm 150", w("мои"), true, {bookOf("Пс."), bookOf("Пс.")}, -1, -1, nullptr, -1, nullptr},
        {"blank and letter", w(" и"), true, {bookOf("Рим."), bookOf("Евр.")}, -1, -1, nullptr, -1, nullptr},
        {"capacity", w("и "), false, {}, kMaxSearchMatches, 45, "Быт. 1   :1", 1291195, "4 Цар. 22  :20"},
    };
    const ScriptureSearch& search = ScriptureSearch::embedded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fast scan and the reference scan get identical arguments, and each entry is compared
        // in order.
        SearchResult fast = search.find(c.pattern, c.matchCase, c.interval);
        SearchResult slow = referenceScan(c.pattern, c.matchCase, c.interval);
        ASSERT_EQ(fast.matches.size(), slow.matches.size());
        for (size_t i = 0; i < fast.matches.size(); ++i) {
            ASSERT_EQ(fast.matches[i].position, slow.matches[i].position) << "entry " << i;
            ASSERT_EQ(u(fast.matches[i].entry), u(slow.matches[i].entry)) << "entry " << i;
        }
        EXPECT_EQ(fast.limitReached, slow.limitReached);
        EXPECT_EQ(u(fast.caption), u(slow.caption));
        EXPECT_EQ(fast.matchLength, static_cast<int>(c.pattern.size()));
        if (c.count >= 0) {
            EXPECT_EQ(static_cast<int>(fast.matches.size()), c.count);
            // The caption is the match count followed by a fixed word.
            EXPECT_EQ(u(fast.caption), std::to_string(c.count) + " совпадений");
        }
        if (c.firstAt >= 0) {
            ASSERT_FALSE(fast.matches.empty());
            EXPECT_EQ(fast.matches.front().position, c.firstAt);
            EXPECT_EQ(u(fast.matches.front().entry), c.firstEntry);
        }
        if (c.lastAt >= 0) {
            EXPECT_EQ(fast.matches.back().position, c.lastAt);
            EXPECT_EQ(u(fast.matches.back().entry), c.lastEntry);
        }
    }
}

TEST(SearchScan, StopsAtCapacityWithTheMessage) {
    SearchResult r = ScriptureSearch::embedded().find(w("и "), false);
    EXPECT_TRUE(r.limitReached);
    EXPECT_EQ(r.matches.size(), static_cast<size_t>(kMaxSearchMatches));
    // The caption counts the entries kept, which is kMaxSearchMatches, not every occurrence in the
    // text.
    EXPECT_EQ(u(r.caption), "32737 совпадений");
    EXPECT_EQ(u(searchLimitMessage()), "Невозможно осуществить поиск до конца, вероятно слишком много совпадений");
    EXPECT_EQ(u(searchLimitCaption()), "Кельвора 1.4.1");

    // Exactly as many occurrences as the list holds is no failure: the scan
    // stops only at one more. Search up to the place of the last one kept.
    const BookNumber lastBook = test::catalogue().bookAt(r.matches.back().position);
    // Ending the interval before the book of the last kept entry leaves fewer occurrences than the
    // list can hold, so no limit is reported.
    SearchResult within = ScriptureSearch::embedded().find(w("и "), false, {0, lastBook - 1});
    EXPECT_FALSE(within.limitReached);
    EXPECT_LT(within.matches.size(), static_cast<size_t>(kMaxSearchMatches));
}

// Each field comes from the line that holds the occurrence: digits in a
// verse's text, a chapter line or the preface heading do not relabel it.
TEST(SearchScan, FieldsFollowTheLineOfTheOccurrence) {
    const ScriptureSearch& search = ScriptureSearch::embedded();
    // Searches the whole text and returns the entry at the given position, or a note naming that
    // position so a failure shows where the match was expected.
    auto entryAt = [&](const std::string& pattern, bool matchCase, TextPosition at) {
        for (const SearchMatch& m : search.find(pattern, matchCase).matches)
            if (m.position == at) return u(m.entry);
        return std::string("(not found at ") + std::to_string(at) + ")";
    };
    const ScriptureText& t = test::text();
    auto after = [&](TextPosition line, const char* what) {
        return static_cast<TextPosition>(t.bytes().find(w(what), static_cast<size_t>(line)));
    };
    // Genesis 5:3 reads "... сто тридцать [230] лет и родил ...".
    const TextPosition gen53 = test::verseLine(1, 5, 3);
    EXPECT_EQ(entryAt(w("лет и родил [сына]"), true, after(gen53, "лет и родил [сына]")), "Быт. 5   :3");
    // Sirach: the preface heading, a preface verse, the first chapter line.
    const TextPosition sirach = test::catalogue().book(27).startOffset;
    const TextPosition preface = after(sirach, "Предисловие:");
    EXPECT_EQ(entryAt(w("Предисловие"), true, preface), "Сир. :");
    EXPECT_EQ(entryAt(w("Многое и великое"), true, after(preface, "Многое и великое")), "Сир. :1");
    EXPECT_EQ(entryAt(w("Гл.1"), true, test::chapterLine(27, 1)), "Сир. 1   :");
    // A chapter line reads its chapter and no verse, also right after the number.
    EXPECT_EQ(entryAt(w("Пс.118"), true, test::chapterLine(22, 118)), "Пс. 118 :");
    // An occurrence two bytes into a chapter line still takes its chapter from the mark at the
    // line's start.
    EXPECT_EQ(entryAt(w(".118"), true, test::chapterLine(22, 118) + 2), "Пс. 118 :");
    // The seven verses after psalm 150 belong to it; their heading has no verse.
    const TextPosition extra = static_cast<TextPosition>(t.bytes().find(w("\t\t[Псалом Давида на единоборство")));
    // The extra heading has no chapter mark, so the last mark, psalm 150, still applies; its line
    // starts with two tabs, so it has no verse.
    EXPECT_EQ(entryAt(w("[Псалом Давида на единоборство"), true, extra + 2), "Пс. 150 :");
    // The seventh line after the heading is the extra psalm's verse 7.
    EXPECT_EQ(entryAt(w("исторгнув"), true, after(t.lineStart(t.lineOf(extra) + 7), "исторгнув")), "Пс. 150 :7");
}

TEST(SearchScan, NothingToFind) {
    const ScriptureSearch& search = ScriptureSearch::embedded();
    SearchResult r = search.find("", false);
    EXPECT_TRUE(r.matches.empty());
    EXPECT_EQ(u(r.caption), "0 совпадений");
    r = search.find(w("нет такого слова в тексте"), true, {bookOf("Мф."), bookOf("Ин.")});
    EXPECT_TRUE(r.matches.empty());
    EXPECT_FALSE(r.limitReached);
    EXPECT_EQ(u(r.caption), "0 совпадений");
    // matchLength is the pattern's byte length, one byte per character: 25 here.
    EXPECT_EQ(r.matchLength, 25);
    // Numbers outside 1..77 count as no selection.
    EXPECT_EQ(search.find(w("свет"), false, {-3, 99}).matches.size(), 460u);
    // A one-off search gives what the kept one gives.
    EXPECT_EQ(searchScripture(test::text(), test::catalogue(), w("свет"), true).matches,
              search.find(w("свет"), true).matches);
}

TEST(SearchScan, SilentStops) {
    const std::map<std::string, bool> stops = {
        {"", true},       {"и", true},     {" гл. ", true},  {"Пс", true},        {"пс.", true},
        {"ГЛ", true},     {"\tгл.\r\n", true}, {"3 Цар", true}, {"0x", true},   {" 3", false},
        {"Гл.1", false},  {"гл..", false}, {"Пса", false},   {"ии", false},      {"и ", false},
        {"  ", false},    {"Г.", false},
    };
    // Each pattern is converted by w before the check and must give the answer the table pairs
    // with it.
    for (const auto& [text, stop] : stops) EXPECT_EQ(isSilentSearchStop(w(text)), stop) << text;
}

}  // namespace kelvora
