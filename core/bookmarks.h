#pragma once
// Bookmarks: up to 150 places, each with a short caption such as
// "Быт. 1  :5", shown as tabs in the order of their slots (tab i stands for
// slot i + 1). They are kept between runs in BibleBookmarks.dat, a plain
// sequence of 260-byte records with no header and no count:
//
//   offset 0  4    Position  signed 32-bit little-endian TextPosition
//   offset 4  1    L         caption length, 0..255
//   offset 5  255  caption   first L bytes Windows-1251, the rest filler (zeros)
//
// A file the program writes holds exactly the bookmarks, in tab order; with
// no bookmarks it is empty.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "core/locator.h"
#include "core/scripture_text.h"
#include "core/stored_position.h"

namespace kelvora {

struct BookmarkRecord {
    TextPosition position = 0;
    std::string caption;  // Windows-1251, at most 255 bytes
    bool operator==(const BookmarkRecord&) const = default;
};

class BookmarkTable {
public:
    static constexpr int kCapacity = 150;
    static constexpr std::size_t kMaxCaption = 255;

    enum class AddStatus {
        Added,
        Full,  // all 150 slots taken: nothing changed
    };

    // Drops every bookmark: the next one takes slot 1.
    void clear() { records_.clear(); }

    // Stores a bookmark in slot nextSlot(); a caption longer than 255 bytes
    // is cut to 255. When the table is full the bookmark is refused and the
    // table stays as it was; the window then says so ("Нельзя установить
    // больше 150 закладок. Удалите ненужную закладку.").
    AddStatus add(TextPosition position, std::string_view caption);

    // Deletes the bookmark of tab `tabIndex` (0-based); the slots above it
    // move down by one. False, and nothing changes, when no such tab exists
    // (-1: no tab selected; the window then shows "Необходимо прежде выбрать
    // закладку").
    bool remove(int tabIndex);

    int count() const { return static_cast<int>(records_.size()); }
    bool full() const { return count() >= kCapacity; }
    // The slot the next bookmark takes (1-based): count() + 1.
    int nextSlot() const { return count() + 1; }
    // The bookmark of tab `tabIndex`, i.e. of slot tabIndex + 1.
    const BookmarkRecord& at(int tabIndex) const { return records_.at(static_cast<std::size_t>(tabIndex)); }
    const std::vector<BookmarkRecord>& records() const { return records_; }

private:
    std::vector<BookmarkRecord> records_;
};

// The caption of a bookmark set at the current reference: book, a blank,
// the chapter text as held (three characters wide, "1  "), ":" and the verse
// text. When the status bar's chapter panel is empty (the caret was last
// located on a title line) the verse text of `current` is emptied first, so
// a title line gives "Быт. 1:".
std::string bookmarkCaption(Reference& current, bool chapterPanelEmpty);

inline constexpr std::size_t kBookmarkRecordSize = 260;

// How many records the file's size stands for: size / 260 rounded to the
// nearest whole number, a half going to the even neighbour.
std::uint64_t bookmarkRecordCount(std::uint64_t fileSize);

// The file's bytes for the table: count() records, empty for no bookmarks.
std::string encodeBookmarks(const BookmarkTable& table);

struct BookmarkLoad {
    enum class Source {
        File,        // read from the file (possibly with records left out)
        Absent,      // no file: no bookmarks
        Unreadable,  // not a readable regular file: no bookmarks
    };
    Source source = Source::Absent;
    BookmarkTable table;
    // What a foreign or damaged file made the reader leave out or change.
    int emptyCaptionsSkipped = 0;  // records with an empty caption
    int recordsBeyondCapacity = 0;  // captioned records after the 150th kept
    std::size_t partialTailBytes = 0;  // bytes of an incomplete last record that could not be read
    std::uint64_t unreadBytes = 0;  // bytes of a huge file beyond what was read
    int positionsClamped = 0;  // positions brought into 0..textLength

    // True when writing the table would lose bookmarks or bytes of the file.
    bool holdsMoreThanKept() const { return recordsBeyondCapacity > 0 || partialTailBytes > 0 || unreadBytes > 0; }
    // How the file may be written in this run: an unreadable file is never
    // overwritten; one that holds more than was kept is backed up first.
    SavePolicy savePolicy() const;
};

// The most of a bookmark file that is read (far beyond any file the program writes).
inline constexpr std::uint64_t kBookmarkFileReadLimit = std::uint64_t{16} << 20;

// Decodes file bytes in file order, one slot per record with a caption;
// records with an empty caption are skipped so that every slot has its tab
// and take none of the 150 slots. A final partial record counts as
// bookmarkRecordCount says and is read when its position and caption are
// whole. Positions are clamped into 0..textLength.
BookmarkLoad decodeBookmarks(std::string_view bytes, TextPosition textLength);

// Reads the file; a missing or unreadable one gives an empty table.
BookmarkLoad loadBookmarks(const std::filesystem::path& path, TextPosition textLength);

// Writes the table safely: on failure the previous file stays as it was.
WriteResult saveBookmarks(const std::filesystem::path& path, const BookmarkTable& table);
// The same as the load's policy says (see saveFile).
WriteResult saveBookmarks(const std::filesystem::path& path, const BookmarkTable& table, SavePolicy& policy);

}  // namespace kelvora
