#pragma once
// The index of parallel passages and the list the parallel-passage panel shows
// for a verse.
//
// The index is Windows-1251 text, one line per verse: a title line, then lines
//   !B-C:V"B-C:V;B-C:V;...;"
// where B is a book number (1..77), C a chapter and V a verse. A verse is
// looked up by the key !B-C:V" (the "!" and the quote keep Genesis 1:1 from
// matching 1:10 or book 21); when several lines start with the same key the
// last one counts. A table built once at load answers the lookup; the literal
// scan of the whole index is kept as the reference it must agree with.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/scripture_text.h"

namespace kelvora {

// Items of the panel: at most 223 passages and the way back to the verse.
constexpr int kParallelCapacity = 224;
constexpr int kParallelMaxEntries = kParallelCapacity - 1;

// Book, chapter and verse of each panel item, by item index, in 8 bits each
// as the panel keeps them. Passages whose numbers do not fit are left out of
// the list, so every record holds its numbers exactly.
struct ParallelTargets {
    std::array<std::uint8_t, kParallelCapacity> book{};
    std::array<std::uint8_t, kParallelCapacity> chapter{};
    std::array<std::uint8_t, kParallelCapacity> verse{};
};

// What the panel shows: the passages in line order, then the return item
// "вернуться к ..." naming the verse itself; targets[k] belongs to items[k].
// The targets keep their old values when a lookup finds nothing, as only the
// items are emptied then.
struct ParallelList {
    std::vector<std::string> items;
    ParallelTargets targets;
};

class ParallelIndex {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // Nothing loaded: every lookup finds nothing.
    ParallelIndex() = default;
    // Loads an index: splits it into lines at CR LF, CR or LF and joins them
    // again each followed by CR LF, the last one included, then builds the
    // table of keys.
    explicit ParallelIndex(std::string_view resource);

    // The index the program carries inside itself, loaded on first use.
    static const ParallelIndex& embedded();

    // The loaded index text, every line ended by CR LF, and its length.
    std::string_view text() const { return text_; }
    std::size_t length() const { return text_.size(); }

    // "!" + book + "-" + chapter + ":" + verse + a double quote.
    static std::string makeKey(std::string_view bookText, std::string_view chapterText, std::string_view verseText);

    // Position of the last occurrence of key in the text, or npos: from the
    // table, with the same answer as findByScan.
    std::size_t find(std::string_view key) const;
    // The same by comparing the key at every position of the text.
    std::size_t findByScan(std::string_view key) const;

    // The passages of the line whose key of keyLength characters starts at
    // keyPosition: from just after the key up to, not including, the last ";"
    // before the line's closing quote (or its end), e.g. "22-32:9;54-1:3".
    std::string_view entriesAt(std::size_t keyPosition, std::size_t keyLength) const;

    // Distinct keys in the table.
    std::size_t keyCount() const { return keyCount_; }

private:
    // One slot of the table: the text from a "!" up to the next double quote,
    // and the position of the last "!" that starts that same text. A key with
    // its only quote at the end occurs exactly where a slot's text equals it.
    // Slots hold offsets into text_, so copies of the index stay valid.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t keyLength = 0;  // 0: empty slot
        std::uint32_t position = 0;
    };
    static std::uint32_t hashKey(std::string_view key);
    void insert(std::uint32_t position, std::uint32_t keyLength);

    std::string text_;
    std::vector<Slot> slots_;  // open addressing, a power of two in size
    std::size_t keyCount_ = 0;
};

enum class ParallelSearch { Table, Scan };

// Rebuilds the list for the verse named by the three texts: the book number
// in decimal and the chapter and verse texts of the current reference
// (surrounding blanks are ignored). The items are always emptied. When the
// index has a line for the verse, the list gets an item per passage
// (abbreviation directly followed by chapter, ":" and verse, e.g. "Пс.32:9")
// and the return item, and the targets are rewritten. A verse without a line,
// an empty verse text (a chapter line) or a book without lines (the
// non-canonical books) leaves the list empty. Malformed passages (not
// book-chapter:verse, book outside 1..77, chapter or verse 0 or above 255)
// are skipped, and at most 223 are listed; a line without a usable passage
// gives an empty list. Returns the number of items.
int parallelLookup(const ParallelIndex& index, const BookCatalogue& catalogue, std::string_view bookText,
                   std::string_view chapterText, std::string_view verseText, ParallelList& list,
                   ParallelSearch search = ParallelSearch::Table);

// Where a parallel passage is found in the text: P1, the forward search for
// "." + chapter from the book's title line, then P2, the forward search for
// TAB + verse from P1. Both are case-sensitive substring searches to the end
// of the text; -1 when one fails (P2 is -1 whenever P1 is).
struct ParallelJumpPlace {
    TextPosition chapterFind = -1;
    TextPosition verseFind = -1;
};
ParallelJumpPlace parallelJumpPlace(const ScriptureText& text, const BookCatalogue& catalogue, BookNumber book,
                                    int chapter, int verse);

// What a click on an item of the list shows: the view goes to chapterFind,
// then to verseFind, where the caret stays (the TAB that opens the verse
// line); the status panels 0..3 and the window caption take the texts given.
// The current reference and the list are not touched.
struct ParallelJump {
    ParallelJumpPlace place;
    std::array<std::string, 4> panels;  // "Пс.", "Гл.88", "Ст.12", "Просмотр параллельных мест для Быт.1:1"
    std::string caption;                // full name of the passage's book
};

// The jump for item index of the list (-1, nothing selected, counts as item
// 0). Panel 3 is empty for the return item (the last one) and otherwise
// names the verse whose passages are listed. nullopt when the list has no such
// item, or when a search fails (the view then stays where it is).
std::optional<ParallelJump> parallelJump(const ScriptureText& text, const BookCatalogue& catalogue,
                                         const ParallelList& list, int index);

}  // namespace kelvora
