/*
 * Tests the parallel-passage index: a title line, then lines of the form !b-c:v"b-c:v;b-c:v;...".
 * ParallelIndex normalises the text to CRLF and finds a key through a table or a literal scan.
 * parallelLookup turns one key's passages into display items and numeric targets, ending with a
 * way-back item. parallelJumpPlace finds a place's chapter and verse lines in the scripture text,
 * and parallelJump builds panels and a caption for a chosen item. The shipped index is also parsed
 * independently with sscanf, so both its content and the lookups can be checked against it.
 */
#include "core/parallel_index.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/embedded_resources.h"
#include "test_text.h"

namespace kelvora {
namespace {

using test::u;
using test::w;
using Place = std::tuple<int, int, int>;

// The index built into the program, shared by most tests below.
const ParallelIndex& index() { return ParallelIndex::embedded(); }

// Items are converted with u so they compare with UTF-8 literals.
std::vector<std::string> utf8Items(const ParallelList& list) {
    std::vector<std::string> out;
    for (const std::string& item : list.items) out.push_back(u(item));
    return out;
}

// Wraps the out-parameter form of parallelLookup, defaults to the table search, and uses the
// shared test catalogue for book names.
ParallelList lookup(const ParallelIndex& idx, std::string_view book, std::string_view chapter,
                    std::string_view verse, ParallelSearch search = ParallelSearch::Table) {
    ParallelList list;
    parallelLookup(idx, test::catalogue(), book, chapter, verse, list, search);
    return list;
}

// Keys and passages of every entry line, read with the line format alone.
struct IndexLine {
    // The verse the line belongs to, as book, chapter and verse numbers.
    Place key;
    // Passages listed on the line, in file order.
    std::vector<Place> entries;
};

// Reads lines without ParallelIndex. Each line must be !b-c:v", then b-c:v; entries, then a
// closing quote. Any mismatch shows up as a test failure rather than being skipped.
std::vector<IndexLine> parseLines(std::string_view text) {
    std::vector<IndexLine> lines;
    // The first line is the title, so parsing starts just after its CRLF.
    std::size_t pos = text.find("\r\n") + 2;  // after the title
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        std::string line(text.substr(pos, end - pos));
        pos = end + 2;
        IndexLine parsed;
        int b = 0, c = 0, v = 0, n = 0;
        // %n records how many characters the key used, so the entry loop starts right after the
        // opening quote.
        EXPECT_EQ(std::sscanf(line.c_str(), "!%d-%d:%d\"%n", &b, &c, &v, &n), 3) << line;
        parsed.key = {b, c, v};
        EXPECT_EQ(line.back(), '"') << line;
        std::size_t at = static_cast<std::size_t>(n);
        // Stopping at size - 1 leaves the closing quote unread. A scan that consumes nothing ends
        // the loop below instead of repeating forever.
        while (at + 1 < line.size()) {
            int used = 0;
            EXPECT_EQ(std::sscanf(line.c_str() + at, "%d-%d:%d;%n", &b, &c, &v, &used), 3) << line;
            if (used == 0) break;
            parsed.entries.emplace_back(b, c, v);
            at += static_cast<std::size_t>(used);
        }
        lines.push_back(std::move(parsed));
    }
    return lines;
}

// Parsed once and cached, because several tests walk every line of the shipped index.
const std::vector<IndexLine>& shippedLines() {
    static const std::vector<IndexLine> lines = parseLines(index().text());
    return lines;
}

// Builds the search key for a place with makeKey. Example: (1,1,1) gives !1-1:1".
std::string keyText(const Place& p) {
    return ParallelIndex::makeKey(std::to_string(std::get<0>(p)), std::to_string(std::get<1>(p)),
                                  std::to_string(std::get<2>(p)));
}

// A CR, an LF or a CRLF each end one line, and every line comes out ending in CRLF, including a
// last line that had no end. An empty text stays empty. Example: "T\n\r" holds a bare LF then a
// bare CR, so it becomes two CRLF lines.
TEST(ParallelIndexLoad, SplitsAtAnyLineEndAndEndsEveryLineWithCrLf) {
    struct Case {
        std::string raw, text;
    };
    const Case cases[] = {
        {"", ""},
        {"T", "T\r\n"},
        {"T\r\n", "T\r\n"},
        {"T\n!1-1:1\"2-2:2;\"\r!1-1:2\"3-3:3;\"", "T\r\n!1-1:1\"2-2:2;\"\r\n!1-1:2\"3-3:3;\"\r\n"},
        {"T\r\n\r\n\n", "T\r\n\r\n\r\n"},
        {"T\n\r", "T\r\n\r\n"},
    };
    for (const Case& c : cases) {
        ParallelIndex idx(c.raw);
        EXPECT_EQ(idx.text(), c.text) << c.raw;
        EXPECT_EQ(idx.length(), c.text.size());
    }
    // Lines split at a bare CR or LF are found like any other.
    ParallelIndex idx("T\n!1-1:1\"2-2:2;\"\r!1-1:2\"3-3:3;\"");
    // The key line !1-1:2" was split off by a bare CR, and the lookup still finds it.
    EXPECT_EQ(utf8Items(lookup(idx, "1", "1", "2")), (std::vector<std::string>{"Лев.3:3", "вернуться к Быт.1:2"}));
}

// The loaded text equals the embedded resource byte for byte, so the resource already ended every
// line with CRLF.
TEST(ParallelIndexLoad, EmbeddedIndexIsKeptByteForByte) {
    EXPECT_EQ(index().text(), resources::parallelIndex());
    EXPECT_EQ(index().length(), 1141672u);
    EXPECT_EQ(u(index().text().substr(0, index().text().find("\r\n"))),
              "Параллельные места Библии (только для канонических книг)");
}

// A default-constructed index finds nothing. The lookup returns 0 and clears the items, but the
// old targets stay in place.
TEST(ParallelIndexLoad, NothingLoadedFindsNothing) {
    ParallelIndex empty;
    ParallelList list;
    list.items = {"old"};
    list.targets.book[0] = 7;
    EXPECT_EQ(parallelLookup(empty, test::catalogue(), "1", "1", "1", list), 0);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.targets.book[0], 7);
}

// Keys that share a prefix with another key, and a key on two lines.
TEST(ParallelLookup, KeyMatchesOnlyItsOwnVerseAndTheLastLineWins) {
    // Several keys share digits with !1-1:1" (!1-1:10", !21-1:1", !11-1:1", !1-11:1"), and !1-1:1"
    // occurs on two lines, where only the later line's passages count.
    const std::string raw = w(
        "Заголовок\r\n"
        "!1-1:10\"2-1:1;\"\r\n"
        "!21-1:1\"2-1:2;\"\r\n"
        "!1-1:1\"2-1:3;\"\r\n"
        "!11-1:1\"2-1:4;\"\r\n"
        "!1-1:1\"2-1:5;2-1:6;\"\r\n"
        "!1-11:1\"2-1:7;\"\r\n");
    ParallelIndex idx(raw);
    struct Case {
        const char* book;
        const char* chapter;
        const char* verse;
        std::vector<std::string> items;
    };
    // Items name each passage by book abbreviation and chapter:verse, followed by the way-back
    // item. Numbers must be written the way the index writes them, but blanks around the chapter
    // and verse are ignored.
    const Case cases[] = {
        {"1", "1", "1", {"Исх.1:5", "Исх.1:6", "вернуться к Быт.1:1"}},
        {"1", "1", "10", {"Исх.1:1", "вернуться к Быт.1:10"}},
        {"21", "1", "1", {"Исх.1:2", "вернуться к Иов1:1"}},
        {"11", "1", "1", {"Исх.1:4", "вернуться к 3 Цар.1:1"}},
        {"1", "11", "1", {"Исх.1:7", "вернуться к Быт.11:1"}},
        {"1", "1", "", {}},      // a chapter line
        {"1", "1", "0", {}},
        {"1", "1", "01", {}},    // not the way the index writes numbers
        {"2", "1", "1", {}},     // 2-1:1 is an entry, not a key
        {"1", "1  ", " 1", {"Исх.1:5", "Исх.1:6", "вернуться к Быт.1:1"}},  // blanks ignored
    };
    for (const Case& c : cases) {
        // Both search modes must give the same list for every case.
        for (ParallelSearch search : {ParallelSearch::Table, ParallelSearch::Scan}) {
            EXPECT_EQ(utf8Items(lookup(idx, c.book, c.chapter, c.verse, search)), c.items)
                << c.book << "-" << c.chapter << ":" << c.verse << (search == ParallelSearch::Scan ? " scan" : "");
        }
    }
    const std::string key = ParallelIndex::makeKey("1", "1", "1");
    EXPECT_EQ(key, "!1-1:1\"");
    // find returns the last occurrence of the key, like rfind, which is why the later duplicate
    // line wins.
    EXPECT_EQ(idx.find(key), idx.text().rfind(key));
    EXPECT_EQ(idx.findByScan(key), idx.text().rfind(key));
}

TEST(ParallelLookup, ShippedVersesListTheirPassagesThenTheWayBack) {
    // Genesis 1:1 has 61 passages plus the way-back item. Each target holds the numeric place of
    // its item, and the last one points back at the verse itself.
    ParallelList list = lookup(index(), "1", "1", "1");
    ASSERT_EQ(list.items.size(), 62u);
    EXPECT_EQ(u(list.items[0]), "Исх.20:11");
    EXPECT_EQ(u(list.items[1]), "1 Пар.16:26");
    EXPECT_EQ(u(list.items[60]), "Откр.22:13");
    EXPECT_EQ(u(list.items[61]), "вернуться к Быт.1:1");
    EXPECT_EQ(Place(list.targets.book[1], list.targets.chapter[1], list.targets.verse[1]), Place(13, 16, 26));
    EXPECT_EQ(Place(list.targets.book[61], list.targets.chapter[61], list.targets.verse[61]), Place(1, 1, 1));

    EXPECT_EQ(utf8Items(lookup(index(), "22", "118", "176")).front(), "Пс.118:61");
    EXPECT_EQ(utf8Items(lookup(index(), "22", "118", "176")).back(), "вернуться к Пс.118:176");
    EXPECT_EQ(utf8Items(lookup(index(), "9", "1", "1")),
              (std::vector<std::string>{"1 Цар.1:19", "1 Пар.6:25", "1 Пар.6:34", "вернуться к 1 Цар.1:1"}));
    EXPECT_EQ(lookup(index(), "53", "24", "44").items.size(), 86u);  // the longest line
}

// A verse with no line, an empty verse from a chapter line, a non-canonical book, a missing
// chapter or empty input each return 0 with no items. The targets from the earlier lookup stay as
// they were.
TEST(ParallelLookup, NoLineGivesAnEmptyListAndKeepsTheTargets) {
    ParallelList list = lookup(index(), "1", "1", "1");
    const ParallelTargets before = list.targets;
    struct Case {
        const char* book;
        const char* chapter;
        const char* verse;
    };
    const Case cases[] = {
        {"1", "1", "8"},    // Genesis 1:8 has no passages
        {"1", "1", ""},     // the caret on a chapter line
        {"27", "1", "1"},   // Sirach: not canonical
        {"18", "1", "1"},   // Tobit
        {"26", "1", "1"},   // Wisdom
        {"1", "51", "1"},   // no such chapter
        {"0", "1", "1"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parallelLookup(index(), test::catalogue(), c.book, c.chapter, c.verse, list), 0);
        EXPECT_TRUE(list.items.empty()) << c.book << "-" << c.chapter << ":" << c.verse;
        EXPECT_EQ(list.targets.book, before.book);
        EXPECT_EQ(list.targets.chapter, before.chapter);
        EXPECT_EQ(list.targets.verse, before.verse);
    }
}

// A passage must be book-chapter:verse followed by ';', and the others are dropped silently. On
// the 1-1:1 line only 2-1:1 and 22-32:9 survive. A line whose passages all fail gives no items at
// all, not even the way-back item. A missing closing quote still keeps the passages before it.
TEST(ParallelLookup, MalformedPassagesAreSkippedAndTheListIsBounded) {
    std::string many = "T\r\n!1-1:2\"";
    // Example: i = 1 gives 2-2:1, and i = 40 gives 2-1:40.
    for (int i = 1; i <= 230; ++i) many += "2-" + std::to_string(i % 40 + 1) + ":" + std::to_string(i) + ";";
    many += "\"\r\n";
    const std::string raw = w(
        "T\r\n"
        "!1-1:1\"2-1:1;x;0-1:1;78-1:1;1-256:1;1-1:0;2-1;22-32:9;\"\r\n"
        "!1-1:3\"x;y;\"\r\n"
        "!1-1:4\"2-1:1;\r\n"              // no closing quote
        "!1-1:5\"2-1:1;3-1:1\"\r\n"        // the last passage lacks its ';'
        "!1-1:6\"\"\r\n"
        "!1-1:7\r\n"
        "!300-1:1\"2-1:1;\"\r\n"
        "!1-1:999\"2-1:1;\"\r\n");
    ParallelIndex idx(raw);
    EXPECT_EQ(utf8Items(lookup(idx, "1", "1", "1")),
              (std::vector<std::string>{"Исх.1:1", "Пс.32:9", "вернуться к Быт.1:1"}));
    EXPECT_TRUE(lookup(idx, "1", "1", "3").items.empty());
    EXPECT_EQ(utf8Items(lookup(idx, "1", "1", "4")), (std::vector<std::string>{"Исх.1:1", "вернуться к Быт.1:4"}));
    EXPECT_EQ(utf8Items(lookup(idx, "1", "1", "5")), (std::vector<std::string>{"Исх.1:1", "вернуться к Быт.1:5"}));
    EXPECT_TRUE(lookup(idx, "1", "1", "6").items.empty());
    EXPECT_TRUE(lookup(idx, "1", "1", "7").items.empty());
    EXPECT_TRUE(lookup(idx, "300", "1", "1").items.empty());
    EXPECT_TRUE(lookup(idx, "1", "1", "999").items.empty());

    ParallelIndex big(many);
    ParallelList list = lookup(big, "1", "1", "2");
    // The list holds kParallelCapacity entries, with the way-back item always last. Here 223
    // passages fit, and the last of them is i = 223: chapter 223 % 40 + 1 = 24, so Исх.24:223.
    ASSERT_EQ(list.items.size(), static_cast<std::size_t>(kParallelCapacity));
    EXPECT_EQ(u(list.items[222]), "Исх.24:223");
    EXPECT_EQ(u(list.items[223]), "вернуться к Быт.1:2");
    EXPECT_EQ(list.targets.book[223], 1);
}

// The table must agree with the literal scan for every key of the shipped
// index, for keys it does not hold and for keys the table cannot answer.
TEST(ParallelLookup, TableAgreesWithTheScanForEveryKey) {
    const ParallelIndex& idx = index();
    // For every key of the shipped index, the table finds it at exactly the offset the scan
    // reports.
    for (const IndexLine& line : shippedLines()) {
        const std::string key = keyText(line.key);
        const std::size_t at = idx.find(key);
        ASSERT_NE(at, ParallelIndex::npos) << key;
        ASSERT_EQ(at, idx.findByScan(key)) << key;
    }
    // These cover a verse with no line, a missing quote or '!', a leading zero, a key extended
    // into its first passage, and a key preceded by CRLF. The table must match the scan on each.
    const std::string absent[] = {
        "!1-1:8\"", "!1-1:\"", "!1-1:1", "!01-1:1\"", "!1-1:1\"\"", "1-1:1\"", "!27-1:1\"", "\"", "!", "",
        "!53-24:44\"1-3:15;", "!1-1:1\"2-20:11;", "\r\n!1-1:1\"",
    };
    for (const std::string& key : absent) EXPECT_EQ(idx.find(key), idx.findByScan(key)) << key;
    EXPECT_EQ(idx.find("!1-1:8\""), ParallelIndex::npos);
    // A key followed by its own line's first passage is a substring of the text found at the same
    // offset as the bare key.
    EXPECT_EQ(idx.find("!1-1:1\"2-20:11;"), idx.find("!1-1:1\""));
    // One key per line of the shipped index, since its keys were proved strictly increasing and so
    // distinct.
    EXPECT_EQ(idx.keyCount(), shippedLines().size());
}

// Texts dense with "!": every "!" starts a candidate key, and the table must
// still be built in one pass (a megabyte of them would take hours if each
// key were read up to its quote) and answer as the scan does.
TEST(ParallelLookup, TextsDenseWithExclamationMarks) {
    // A mebibyte of '!' makes every byte the start of a candidate key.
    const std::string dense(1 << 20, '!');
    struct Case {
        std::string text;
        std::vector<std::string> keys;
    };
    // The third case interleaves short keys, so some keys start inside another candidate and must
    // still be found where the scan finds them.
    const Case cases[] = {
        {dense + "\"", {"!\"", "!!\"", "!!!!\"", "\"", "!1-1:1\""}},
        {dense + "1-1:1\"22-32:9;\"\r\n", {"!1-1:1\"", "!!1-1:1\"", "!1-1:2\""}},
        {"!a!b\"!c\"x!\"!\"", {"!b\"", "!a!b\"", "!c\"", "!\"", "!a\""}},
    };
    for (const Case& c : cases) {
        const ParallelIndex idx(c.text);
        for (const std::string& key : c.keys) EXPECT_EQ(idx.find(key), idx.findByScan(key)) << key;
    }
    const ParallelIndex idx(cases[0].text);
    // The first text's only !" is its last '!' followed by the quote, at offset 2^20 - 1.
    EXPECT_EQ(idx.find("!\""), (std::size_t{1} << 20) - 1);
}

// The index holds what the generator meant: one line per verse in canonical
// order, passages in canonical order without repeats or the verse itself,
// canonical books only, every place a verse of our text.
TEST(ParallelIndexContent, ParsesBackToTheGeneratedFigures) {
    const std::vector<IndexLine>& lines = shippedLines();
    // Book numbers the index leaves out; no key or passage may use them.
    const std::set<int> nonCanonical = {17, 18, 19, 26, 27, 31, 32, 47, 48, 49, 50};
    // A place is valid when its book is in range and not excluded, its chapter is at least 1, and
    // its verse runs from 1 to the catalogue's count for that chapter.
    auto valid = [&](const Place& p) {
        auto [b, c, v] = p;
        return b >= 1 && b <= kBookCount && !nonCanonical.count(b) && c >= 1 &&
               v <= test::catalogue().verseCount(b, c) && v >= 1;
    };
    std::size_t entries = 0, largest = 0;
    Place largestKey{};
    std::set<Place> places;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IndexLine& line = lines[i];
        if (i > 0) {
            // Tuples compare by book, then chapter, then verse, so strict less-than shows
            // canonical order with no repeated key.
            EXPECT_LT(lines[i - 1].key, line.key);
        }
        EXPECT_TRUE(valid(line.key));
        places.insert(line.key);
        ASSERT_FALSE(line.entries.empty());
        for (std::size_t k = 0; k < line.entries.size(); ++k) {
            if (k > 0) {
                EXPECT_LT(line.entries[k - 1], line.entries[k]);
            }
            EXPECT_NE(line.entries[k], line.key);
            EXPECT_TRUE(valid(line.entries[k]));
            places.insert(line.entries[k]);
        }
        // The lookup lists exactly these passages.
        auto [b, c, v] = line.key;
        // Looking up each key must list exactly the parsed passages, in order, plus the one
        // way-back item.
        ParallelList list = lookup(index(), std::to_string(b), std::to_string(c), std::to_string(v));
        ASSERT_EQ(list.items.size(), line.entries.size() + 1);
        for (std::size_t k = 0; k < line.entries.size(); ++k)
            EXPECT_EQ(Place(list.targets.book[k], list.targets.chapter[k], list.targets.verse[k]), line.entries[k]);
        entries += line.entries.size();
        if (line.entries.size() > largest) {
            largest = line.entries.size();
            largestKey = line.key;
        }
    }
    EXPECT_EQ(lines.size(), 19472u);
    EXPECT_EQ(entries, 111974u);
    EXPECT_EQ(largest, 85u);
    EXPECT_EQ(largestKey, Place(53, 24, 44));  // Luke 24:44
    EXPECT_EQ(places.size(), 23615u);
}

// Position of the verse line of every verse, by the line grammar alone.
std::map<Place, TextPosition> verseLines() {
    std::map<Place, TextPosition> out;
    const ScriptureText& t = test::text();
    const std::string chapterMark = w("Гл."), psalmMark = w("Пс.");
    int book = 0, chapter = 0;
    for (int n = 0; n < t.lineCount(); ++n) {
        std::string_view line = t.line(n);
        const TextPosition start = t.lineStart(n);
        const int b = test::catalogue().bookAt(start);
        if (b != book) {
            book = b;
            // The chapter resets at each new book, so verses before a book's first chapter line
            // are not recorded.
            chapter = 0;
        }
        if (line.substr(0, 2) == "\t\t") continue;
        const std::string& mark = book == 22 ? psalmMark : chapterMark;
        if (line.substr(0, mark.size()) == mark) {
            chapter = std::stoi(std::string(line.substr(mark.size())));
        } else if (line.size() > 1 && line[0] == '\t' && chapter > 0) {
            out.emplace(Place(book, chapter, std::stoi(std::string(line.substr(1)))), start);
        }
    }
    return out;
}

// Every place the shipped index names, as key or passage, has a verse line. parallelJumpPlace
// lands on exactly that line, with its chapter find earlier in the text.
TEST(ParallelJumpPlace, EveryPlaceOfTheIndexIsFoundAtItsVerseLine) {
    const std::map<Place, TextPosition> lines = verseLines();
    std::set<Place> places;
    for (const IndexLine& line : shippedLines()) {
        places.insert(line.key);
        places.insert(line.entries.begin(), line.entries.end());
    }
    for (const Place& p : places) {
        auto [b, c, v] = p;
        auto it = lines.find(p);
        ASSERT_NE(it, lines.end()) << b << "-" << c << ":" << v;
        ParallelJumpPlace place = parallelJumpPlace(test::text(), test::catalogue(), b, c, v);
        ASSERT_EQ(place.verseFind, it->second) << b << "-" << c << ":" << v;
        EXPECT_LT(place.chapterFind, place.verseFind);
    }
    EXPECT_EQ(parallelJumpPlace(test::text(), test::catalogue(), 22, 88, 12).verseFind, test::verseLine(22, 88, 12));
    EXPECT_EQ(parallelJumpPlace(test::text(), test::catalogue(), 22, 88, 12).chapterFind,
              test::chapterLine(22, 88) + 2);  // the "." of "Пс.88"
}

// A missing chapter gives -1 for both finds. An existing chapter with a missing verse keeps the
// chapter find and gives -1 for the verse. Book 0 finds nothing.
TEST(ParallelJumpPlace, FailedSearchesGiveMinusOne) {
    EXPECT_EQ(parallelJumpPlace(test::text(), test::catalogue(), 77, 999, 1).chapterFind, -1);
    EXPECT_EQ(parallelJumpPlace(test::text(), test::catalogue(), 77, 999, 1).verseFind, -1);
    ParallelJumpPlace noVerse = parallelJumpPlace(test::text(), test::catalogue(), 77, 22, 99);
    EXPECT_GE(noVerse.chapterFind, 0);
    EXPECT_EQ(noVerse.verseFind, -1);
    EXPECT_EQ(parallelJumpPlace(test::text(), test::catalogue(), 0, 1, 1).verseFind, -1);
}

// Choosing Пс.88:12 from the list for Genesis 1:1 jumps to that verse. The panels show its place
// and a notice naming the verse the list belongs to, and the caption shows its book's name.
TEST(ParallelJump, ShowsThePassageAndNamesTheListedVerse) {
    ParallelList list = lookup(index(), "1", "1", "1");
    int psalm = -1;
    for (std::size_t k = 0; k < list.items.size(); ++k)
        if (u(list.items[k]) == "Пс.88:12") psalm = static_cast<int>(k);
    ASSERT_GE(psalm, 0);

    std::optional<ParallelJump> jump = parallelJump(test::text(), test::catalogue(), list, psalm);
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->place.verseFind, test::verseLine(22, 88, 12));
    EXPECT_EQ(u(jump->panels[0]), "Пс.");
    EXPECT_EQ(u(jump->panels[1]), "Гл.88");
    EXPECT_EQ(u(jump->panels[2]), "Ст.12");
    EXPECT_EQ(u(jump->panels[3]), "Просмотр параллельных мест для Быт.1:1");
    EXPECT_EQ(u(jump->caption), "Псалтырь");

    // The way back: the verse itself, and the notice panel emptied.
    const int back = static_cast<int>(list.items.size()) - 1;
    jump = parallelJump(test::text(), test::catalogue(), list, back);
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->place.verseFind, test::verseLine(1, 1, 1));
    EXPECT_EQ(u(jump->panels[1]), "Гл.1");
    EXPECT_EQ(jump->panels[3], "");
    EXPECT_EQ(u(jump->caption), "Бытие");

    // No selection counts as the first item.
    jump = parallelJump(test::text(), test::catalogue(), list, -1);
    ASSERT_TRUE(jump);
    // The first item is Исх.20:11, so the jump lands on book 2, chapter 20, verse 11.
    EXPECT_EQ(jump->place.verseFind, test::verseLine(2, 20, 11));
    EXPECT_EQ(u(jump->panels[3]), "Просмотр параллельных мест для Быт.1:1");

    // An index past the way-back item, an index below -1, or any index into an empty list gives no
    // jump.
    EXPECT_FALSE(parallelJump(test::text(), test::catalogue(), list, back + 1));
    EXPECT_FALSE(parallelJump(test::text(), test::catalogue(), list, -2));
    EXPECT_FALSE(parallelJump(test::text(), test::catalogue(), ParallelList{}, -1));
}

}  // namespace
}  // namespace kelvora
