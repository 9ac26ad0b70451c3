/*
 * Converts the bookmark table to and from the file of 260-byte records, and loads and saves that
 * file. decode walks the whole records in file order and feeds each to one local step. That step
 * skips empty captions, counts records past the 150-slot capacity and counts clamped positions.
 * decode then uses bookmarkRecordCount to decide about a trailing partial record. loadBookmarks
 * hands decode a file head that can be shorter than the real size. The counts left in BookmarkLoad
 * drive savePolicy, which the three-argument saveBookmarks passes on to saveFile.
 */
#include "core/bookmarks.h"

#include <algorithm>

namespace kelvora {
namespace {

// Offset of the caption length byte; the caption bytes themselves start one after it, at 5.
constexpr std::size_t kCaptionAt = 4;

// Reads four bytes at `at` as a little-endian 32-bit value, low byte first; the caller must have
// four bytes available there.
TextPosition getI32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<TextPosition>(v);
}

// Writes p as four little-endian bytes over bytes already present at `at`, so the string must
// already be long enough.
void putI32(std::string& b, std::size_t at, TextPosition p) {
    auto v = static_cast<std::uint32_t>(p);
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Records are decoded from the first bytes of a file whose full size may be
// larger than what was read. Records with an empty caption take no slot; a
// final partial record counts as the size rule says and is read when its
// position and its caption are whole.
BookmarkLoad decode(std::string_view head, std::uint64_t fileSize, TextPosition textLength) {
    BookmarkLoad load;
    load.source = BookmarkLoad::Source::File;
    const std::uint64_t whole = fileSize / kBookmarkRecordSize;
    // True only when the remainder rounds the count up: size 390 gives whole 1 and count 2, so its
    // 130-byte tail counts as a record; size 650 gives whole 2 and count 2, so its tail does not.
    const bool tailCounts = bookmarkRecordCount(fileSize) > whole;
    const auto tail = static_cast<std::size_t>(fileSize % kBookmarkRecordSize);

    auto take = [&](std::string_view record) {
        // The empty-caption check comes before the capacity check, so an empty record is never
        // counted as beyond capacity.
        const auto length = static_cast<unsigned char>(record[kCaptionAt]);
        if (length == 0) {
            ++load.emptyCaptionsSkipped;
            return;
        }
        if (load.table.full()) {
            ++load.recordsBeyondCapacity;
            return;
        }
        TextPosition stored = getI32(record, 0);
        TextPosition position = clampToText(stored, textLength);
        if (position != stored) ++load.positionsClamped;
        load.table.add(position, record.substr(kCaptionAt + 1, length));
    };

    std::size_t at = 0;
    // Stops early when the head runs out before the whole records do, leaving `at` short of whole
    // * 260.
    for (std::uint64_t k = 0; k < whole && at + kBookmarkRecordSize <= head.size(); ++k, at += kBookmarkRecordSize)
        take(head.substr(at, kBookmarkRecordSize));
    if (at < whole * kBookmarkRecordSize) {
        // The file goes on beyond what was read.
        load.unreadBytes = fileSize - at;
        return load;
    }
    if (tail == 0) return load;
    std::string_view rest = head.substr(at);
    // Not all of the tail's bytes were read, so it is reported as unread rather than as partial.
    if (rest.size() < tail) {
        load.unreadBytes = tail;
        return load;
    }
    // The length byte must exist (tail > 4) and the caption must fit (tail >= 5 + L); with L = 20,
    // a 130-byte tail qualifies and a 24-byte one does not.
    const bool fieldsWhole = tail > kCaptionAt && tail > kCaptionAt + static_cast<unsigned char>(rest[kCaptionAt]);
    if (tailCounts && fieldsWhole) take(rest);
    else load.partialTailBytes = tail;
    return load;
}

}  // namespace

BookmarkTable::AddStatus BookmarkTable::add(TextPosition position, std::string_view caption) {
    if (full()) return AddStatus::Full;
    // Slot order is insertion order; the caption is cut to 255 bytes here.
    records_.push_back({position, std::string(caption.substr(0, kMaxCaption))});
    return AddStatus::Added;
}

bool BookmarkTable::remove(int tabIndex) {
    if (tabIndex < 0 || tabIndex >= count()) return false;
    // Later records shift down, so every tab after tabIndex now refers to the slot one lower.
    records_.erase(records_.begin() + tabIndex);
    return true;
}

std::string bookmarkCaption(Reference& current, bool chapterPanelEmpty) {
    // Empties the caller's Reference as well, since `current` is taken by non-const reference.
    if (chapterPanelEmpty) current.verse.clear();
    std::string caption = current.book + " " + current.chapter + ":" + current.verse;
    if (caption.size() > BookmarkTable::kMaxCaption) caption.resize(BookmarkTable::kMaxCaption);
    return caption;
}

std::uint64_t bookmarkRecordCount(std::uint64_t fileSize) {
    const std::uint64_t q = fileSize / kBookmarkRecordSize;
    const std::uint64_t r = fileSize % kBookmarkRecordSize;
    const std::uint64_t half = kBookmarkRecordSize / 2;
    // A remainder of exactly half breaks toward even: 390 bytes is 1 remainder 130 with q odd, so
    // 2; 650 bytes is 2 remainder 130 with q even, so 2.
    return q + ((r > half || (r == half && q % 2 == 1)) ? 1 : 0);
}

std::string encodeBookmarks(const BookmarkTable& table) {
    // The string starts zero-filled, so unused caption bytes stay zero, and no bookmarks gives an
    // empty string.
    std::string bytes(static_cast<std::size_t>(table.count()) * kBookmarkRecordSize, '\0');
    for (int i = 0; i < table.count(); ++i) {
        const BookmarkRecord& b = table.at(i);
        const std::size_t at = static_cast<std::size_t>(i) * kBookmarkRecordSize;
        putI32(bytes, at, b.position);
        const std::size_t length = std::min(b.caption.size(), BookmarkTable::kMaxCaption);
        bytes[at + kCaptionAt] = static_cast<char>(length);
        // Overwrites exactly `length` bytes in place, so the string keeps its size.
        bytes.replace(at + kCaptionAt + 1, length, b.caption, 0, length);
    }
    return bytes;
}

BookmarkLoad decodeBookmarks(std::string_view bytes, TextPosition textLength) {
    // Here the bytes are the whole file, so nothing can count as unread.
    return decode(bytes, bytes.size(), textLength);
}

BookmarkLoad loadBookmarks(const std::filesystem::path& path, TextPosition textLength) {
    ReadResult file = readFileHead(path, kBookmarkFileReadLimit);
    // Only an Ok read is decoded; passing the real size lets decode report bytes beyond the head
    // that was read.
    if (file.status == ReadResult::Status::Ok) return decode(file.bytes, file.fileSize, textLength);
    BookmarkLoad load;
    load.source = file.status == ReadResult::Status::Absent ? BookmarkLoad::Source::Absent
                                                            : BookmarkLoad::Source::Unreadable;
    return load;
}

WriteResult saveBookmarks(const std::filesystem::path& path, const BookmarkTable& table) {
    // Any change saveFile makes to this local policy is dropped after the call.
    SavePolicy replace = SavePolicy::Replace;
    return saveBookmarks(path, table, replace);
}

WriteResult saveBookmarks(const std::filesystem::path& path, const BookmarkTable& table, SavePolicy& policy) {
    return saveFile(path, encodeBookmarks(table), policy);
}

SavePolicy BookmarkLoad::savePolicy() const {
    if (source == Source::Unreadable) return SavePolicy::Keep;
    // An unreadable file is kept as it is; one that lost bookmarks or bytes on load is backed up
    // before it is replaced.
    return holdsMoreThanKept() ? SavePolicy::BackupFirst : SavePolicy::Replace;
}

}  // namespace kelvora
