/*
 * Checks the bookmark table and its file format: captions built from the located reference, slot
 * bookkeeping as tabs are added and removed, the fixed record layout, and how loading copes with
 * files it did not write. record() builds file bytes independently of the encoder, so decoding and
 * encoding are judged against a hand-made layout. Loads report what they dropped or changed and
 * derive a save policy, and the tests check that anything lost is backed up before the file is
 * replaced.
 */
#include "core/bookmarks.h"

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_text.h"

namespace kelvora {
namespace {

using test::readAll;
using test::TempDir;
using test::w;

// The text length passed as the upper bound of valid positions.
constexpr TextPosition kTextLength = 4'182'056;

// One record as the file holds it, built field by field.
std::string record(TextPosition position, std::string_view caption, char filler = '\0') {
    // Bytes after the caption take the filler, so a file can be given non-zero padding that the
    // encoder must not reproduce.
    std::string r(kBookmarkRecordSize, filler);
    auto v = static_cast<std::uint32_t>(position);
    // The position is stored little-endian: 0x01020304 becomes the bytes 04 03 02 01, and a
    // negative value keeps its two's-complement bits, so -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    r[4] = static_cast<char>(caption.size());
    r.replace(5, caption.size(), caption);
    return r;
}

std::vector<std::string> captions(const BookmarkTable& t) {
    std::vector<std::string> out;
    for (const BookmarkRecord& b : t.records()) out.push_back(test::u(b.caption));
    return out;
}

std::vector<TextPosition> positions(const BookmarkTable& t) {
    std::vector<TextPosition> out;
    for (const BookmarkRecord& b : t.records()) out.push_back(b.position);
    return out;
}

std::string captionAt(TextPosition p, LocatorState& state) {
    Location loc = locateReference(test::text(), test::catalogue(), p, state);
    // The flag tells bookmarkCaption whether the chapter panel is empty, which selects the shorter
    // title-line form.
    return test::u(bookmarkCaption(state.current, loc.panels[1].empty()));
}

}  // namespace

TEST(Bookmarks, CaptionFromTheCurrentReference) {
    LocatorState state;
    // The chapter is padded to three characters before the colon: 1 and 12 gain blanks and 150
    // gains none. A chapter line leaves the verse empty.
    EXPECT_EQ(captionAt(test::verseLine(1, 1, 5) + 3, state), "Быт. 1  :5");
    EXPECT_EQ(captionAt(test::verseLine(1, 12, 3) + 3, state), "Быт. 12 :3");
    EXPECT_EQ(captionAt(test::verseLine(22, 150, 6) + 3, state), "Пс. 150:6");
    EXPECT_EQ(captionAt(test::chapterLine(1, 3), state), "Быт. 3  :");

    // On a title line the chapter panel is empty: the verse of the previous
    // locate is dropped from the caption and from the current reference.
    captionAt(test::verseLine(2, 4, 7), state);
    EXPECT_EQ(captionAt(0, state), "Быт. 1:");
    EXPECT_EQ(state.current.verse, "");
    EXPECT_EQ(captionAt(test::catalogue().book(2).startOffset, state), "Исх. 1:");
}

TEST(Bookmarks, AddAndDeleteKeepTheSlotsInTabOrder) {
    BookmarkTable t;
    EXPECT_EQ(t.nextSlot(), 1);
    t.add(10, w("Быт. 1  :1"));
    t.add(20, w("Быт. 2  :2"));
    t.add(30, w("Быт. 3  :3"));
    EXPECT_EQ(t.nextSlot(), 4);

    // Out-of-range indices, whether -1 for no selected tab or 3 past the last record, are refused
    // and leave the table unchanged.
    EXPECT_FALSE(t.remove(-1));  // no tab selected
    EXPECT_FALSE(t.remove(3));
    EXPECT_EQ(t.count(), 3);

    // Removing a record shifts the later ones down, so indices keep matching tab order; nextSlot
    // stays count plus one, which is 3 here after dropping to 2 records.
    EXPECT_TRUE(t.remove(1));
    EXPECT_EQ(captions(t), (std::vector<std::string>{"Быт. 1  :1", "Быт. 3  :3"}));
    EXPECT_EQ(positions(t), (std::vector<TextPosition>{10, 30}));
    EXPECT_EQ(t.nextSlot(), 3);
    t.add(40, w("Быт. 4  :4"));
    EXPECT_EQ(t.at(2).position, 40);

    EXPECT_TRUE(t.remove(0));
    EXPECT_TRUE(t.remove(1));
    EXPECT_TRUE(t.remove(0));
    EXPECT_EQ(t.nextSlot(), 1);
}

TEST(Bookmarks, TableHolds150AndRefusesMore) {
    BookmarkTable t;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(t.add(i, std::to_string(i)), BookmarkTable::AddStatus::Added);
    EXPECT_TRUE(t.full());
    // The 151st add is refused with Full; once a slot is freed, the new record lands at index 149,
    // the end of the table.
    EXPECT_EQ(t.add(999, "extra"), BookmarkTable::AddStatus::Full);
    EXPECT_EQ(t.count(), 150);
    EXPECT_EQ(t.nextSlot(), 151);
    EXPECT_EQ(t.at(149).caption, "149");
    t.remove(0);
    EXPECT_EQ(t.add(999, "extra"), BookmarkTable::AddStatus::Added);
    EXPECT_EQ(t.at(149).caption, "extra");

    BookmarkTable longCaption;
    longCaption.add(0, std::string(300, 'x'));
    EXPECT_EQ(longCaption.at(0).caption, std::string(255, 'x'));
}

TEST(Bookmarks, RecordCountRoundsHalfToEven) {
    struct Case {
        std::uint64_t size, count;
    };
    // With 260-byte records, sizes round to the nearest count with ties going to even: 130 bytes
    // is 0.5 and gives 0, 390 is 1.5 and gives 2, 650 is 2.5 and gives 2, and 910 is 3.5 and gives
    // 4.
    for (Case c : {Case{0, 0}, {129, 0}, {130, 0}, {131, 1}, {259, 1}, {260, 1}, {389, 1}, {390, 2}, {650, 2},
                   {651, 3}, {780, 3}, {910, 4}, {1170, 4}}) {
        EXPECT_EQ(bookmarkRecordCount(c.size), c.count) << c.size;
    }
}

TEST(Bookmarks, ByteLayout) {
    // Hand-made: Пс. 150:6 at 0x01020304, then "A" at -1 (stored, clamped on reading).
    std::string expected(2 * kBookmarkRecordSize, '\0');
    const char first[] = {0x04, 0x03, 0x02, 0x01, 9, '\xCF', '\xF1', '.', ' ', '1', '5', '0', ':', '6'};
    expected.replace(0, sizeof first, first, sizeof first);
    const char second[] = {'\xFF', '\xFF', '\xFF', '\xFF', 1, 'A'};
    expected.replace(kBookmarkRecordSize, sizeof second, second, sizeof second);

    BookmarkTable t;
    t.add(0x01020304, w("Пс. 150:6"));
    // -1 is saved unchanged as four 0xFF bytes; only loading clamps it, here to 0.
    t.add(-1, "A");
    TempDir dir;
    auto file = dir / "BibleBookmarks.dat";
    ASSERT_TRUE(saveBookmarks(file, t));
    EXPECT_EQ(readAll(file), expected);

    BookmarkLoad load = loadBookmarks(file, 0x7FFFFFFF);
    EXPECT_EQ(load.source, BookmarkLoad::Source::File);
    EXPECT_EQ(captions(load.table), (std::vector<std::string>{"Пс. 150:6", "A"}));
    EXPECT_EQ(positions(load.table), (std::vector<TextPosition>{0x01020304, 0}));
    EXPECT_EQ(load.positionsClamped, 1);
}

TEST(Bookmarks, NoBookmarksMeansAnEmptyFile) {
    TempDir dir;
    auto file = dir / "BibleBookmarks.dat";
    EXPECT_EQ(loadBookmarks(file, kTextLength).source, BookmarkLoad::Source::Absent);
    test::writeAll(file, record(5, "old"));
    // Saving an empty table replaces the old record with a zero-length file instead of deleting
    // it, and that empty file loads as a File source.
    ASSERT_TRUE(saveBookmarks(file, BookmarkTable{}));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    BookmarkLoad load = loadBookmarks(file, kTextLength);
    EXPECT_EQ(load.source, BookmarkLoad::Source::File);
    EXPECT_EQ(load.table.nextSlot(), 1);
}

TEST(Bookmarks, ThreeRecordsInFileOrder) {
    // The middle record is padded with 0x55, but re-encoding gives zero padding; padding bytes are
    // not kept, while record order is.
    std::string file = record(300, w("Ин. 3  :16")) + record(100, w("Быт. 1:"), '\x55') + record(200, "x");
    BookmarkLoad load = decodeBookmarks(file, kTextLength);
    EXPECT_EQ(captions(load.table), (std::vector<std::string>{"Ин. 3  :16", "Быт. 1:", "x"}));
    EXPECT_EQ(positions(load.table), (std::vector<TextPosition>{300, 100, 200}));
    EXPECT_EQ(load.table.nextSlot(), 4);
    EXPECT_EQ(encodeBookmarks(load.table), record(300, w("Ин. 3  :16")) + record(100, w("Быт. 1:")) + record(200, "x"));
}

TEST(Bookmarks, ForeignFilesKeepTableAndTabsInStep) {
    const std::string a = record(1, "a"), b = record(2, "b"), c = record(3, "c");
    const std::string longCaption = record(4, std::string(255, 'l'));
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> captions;
        int emptySkipped;
        size_t tailLost;  // bytes of a partial last record that could not be read
    };
    // Traced with 260-byte records: a+b+130 bytes is 2.5 records and rounds to 2, so the 130-byte
    // tail is lost; a+130 is 1.5 and rounds to 2, and b's caption lies within those bytes, so
    // nothing is lost. A record completed by rounding up is kept only if its caption fits the
    // bytes present. The 255-byte caption needs all 260, so 200 bytes are lost, while an empty
    // caption is just skipped. 265 bytes round to 1 record, so the trailing 5 are lost.
    const Case cases[] = {
        {"empty caption in the middle", a + record(9, "") + c, {"a", "c"}, 1, 0},
        {"only empty captions", record(9, "") + record(8, ""), {}, 2, 0},
        {"tail shorter than half a record", a + b + std::string(100, 'z'), {"a", "b"}, 0, 100},
        {"tail of exactly half, odd count", a + b.substr(0, 130), {"a", "b"}, 0, 0},
        {"tail of exactly half, even count", a + b + c.substr(0, 130), {"a", "b"}, 0, 130},
        {"tail longer than half a record", a + b + c.substr(0, 200), {"a", "b", "c"}, 0, 0},
        {"tail whose caption is cut", a + longCaption.substr(0, 200), {"a"}, 0, 200},
        {"tail with an empty caption", a + record(9, "").substr(0, 200), {"a"}, 1, 0},
        {"less than one record", c.substr(0, 259), {"c"}, 0, 0},
        {"caption length past a short tail", a + std::string(4, '\0') + '\xFF', {"a"}, 0, 5},
    };
    for (const Case& k : cases) {
        BookmarkLoad load = decodeBookmarks(k.bytes, kTextLength);
        EXPECT_EQ(captions(load.table), k.captions) << k.what;
        EXPECT_EQ(load.table.nextSlot(), static_cast<int>(k.captions.size()) + 1) << k.what;
        EXPECT_EQ(load.emptyCaptionsSkipped, k.emptySkipped) << k.what;
        EXPECT_EQ(load.partialTailBytes, k.tailLost) << k.what;
        EXPECT_EQ(load.savePolicy(), k.tailLost ? SavePolicy::BackupFirst : SavePolicy::Replace) << k.what;
    }

    // Every caption byte present belongs to the record: no length reads past it.
    BookmarkLoad full = decodeBookmarks(record(7, std::string(255, '\xC0')), kTextLength);
    // A 255-byte caption exactly fills the bytes after the length byte, so all of it is read.
    EXPECT_EQ(full.table.at(0).caption, std::string(255, '\xC0'));
}

TEST(Bookmarks, MoreThan150RecordsGiveTheFirst150) {
    std::string bytes;
    for (int i = 1; i <= 152; ++i) bytes += record(i, std::to_string(i));
    TempDir dir;
    auto file = dir / "BibleBookmarks.dat";
    test::writeAll(file, bytes);
    BookmarkLoad load = loadBookmarks(file, kTextLength);
    EXPECT_EQ(load.table.count(), 150);
    EXPECT_EQ(load.table.at(149).caption, "150");
    EXPECT_EQ(load.recordsBeyondCapacity, 2);
    EXPECT_TRUE(load.table.full());
}

TEST(Bookmarks, AFileHoldingMoreThanIsKeptIsBackedUpBeforeItIsOverwritten) {
    // Records with an empty caption take none of the 150 slots.
    std::string bytes = record(9, "");
    for (int i = 1; i <= 151; ++i) bytes += record(i, std::to_string(i));
    const std::string withTail = record(1, "a") + record(2, "b") + std::string(200, '\xFF');  // caption cut
    for (const std::string& original : {bytes, withTail}) {
        TempDir dir;
        auto file = dir / "BibleBookmarks.dat";
        test::writeAll(file, original);
        BookmarkLoad load = loadBookmarks(file, kTextLength);
        SavePolicy policy = load.savePolicy();
        // Both an over-capacity file and a cut tail would lose data on a rewrite, so the policy
        // asks for a backup, which then holds the original bytes.
        ASSERT_EQ(policy, SavePolicy::BackupFirst);
        WriteResult r = saveBookmarks(file, load.table, policy);
        ASSERT_TRUE(r) << r.detail;
        EXPECT_TRUE(r.backedUp);
        EXPECT_EQ(readAll(dir / "BibleBookmarks.dat.bak"), original);
        EXPECT_EQ(readAll(file), encodeBookmarks(load.table));
    }
    BookmarkLoad load = decodeBookmarks(bytes, kTextLength);
    EXPECT_EQ(load.table.count(), 150);
    EXPECT_EQ(load.table.at(149).caption, "150");
    EXPECT_EQ(load.recordsBeyondCapacity, 1);
}

TEST(Bookmarks, PositionsOutsideTheTextAreBroughtIn) {
    std::string bytes = record(-7, "neg") + record(kTextLength + 5, "far") + record(kTextLength, "end");
    BookmarkLoad load = decodeBookmarks(bytes, kTextLength);
    // -7 is raised to 0 and kTextLength+5 is lowered to kTextLength; kTextLength itself is a valid
    // end position and is not counted as clamped.
    EXPECT_EQ(positions(load.table), (std::vector<TextPosition>{0, kTextLength, kTextLength}));
    EXPECT_EQ(load.positionsClamped, 2);
}

TEST(Bookmarks, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    auto file = dir / "BibleBookmarks.dat";
    const std::string old = record(1, "old one") + record(2, "old two");
    test::writeAll(file, old);
    BookmarkTable t;
    for (int i = 0; i < 3; ++i) t.add(i, "new");
    WriteResult r;
    {
        test::FileSizeLimit limit(300);  // breaks off inside the second record
        r = saveBookmarks(file, t);
    }
    EXPECT_FALSE(r);
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"BibleBookmarks.dat"});

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    // A directory at the file's path loads as Unreadable rather than Absent, and saving over it
    // fails.
    EXPECT_EQ(loadBookmarks(file, kTextLength).source, BookmarkLoad::Source::Unreadable);
    EXPECT_FALSE(saveBookmarks(file, t));
}

}  // namespace kelvora
