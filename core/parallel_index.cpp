/*
 * Holds the parallel-passage index with every line end made CR LF, and finds a line by its key
 * ("!", book, "-", chapter, ":", verse and a quote), either through an open-addressing hash table
 * built once from the text or by scanning; the table keeps the last line with a key, as the scan
 * keeps the last match. parallelLookup turns the passages after a key into list items plus a
 * closing return item, with their book, chapter and verse held in byte arrays. parallelJump turns
 * a chosen item back into text positions and panel texts.
 */
#include "core/parallel_index.h"

#include <algorithm>
#include <cstring>

#include "core/cp1251.h"
#include "core/embedded_resources.h"

namespace kelvora {
namespace {

const std::string kReturnPrefix = cp1251::fromUtf8("вернуться к ");
const std::string kViewingPrefix = cp1251::fromUtf8("Просмотр параллельных мест для ");
const std::string kChapterLabel = cp1251::fromUtf8("Гл.");
const std::string kVerseLabel = cp1251::fromUtf8("Ст.");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number of one to three digits with a value of 1..255, else -1.
int smallNumber(std::string_view digits) {
    // These values go into uint8_t fields, so 0 and anything above 255 give -1.
    if (digits.empty() || digits.size() > 3) return -1;
    int value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return -1;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 255 ? value : -1;
}

std::string normaliseLineEnds(std::string_view raw) {
    std::string out;
    out.reserve(raw.size() + raw.size() / 16 + 2);
    const char* data = raw.data();
    const std::size_t size = raw.size();
    // The next CR and the next LF, each searched again only once passed.
    auto next = [&](char c, std::size_t from) {
        const void* hit = from < size ? std::memchr(data + from, c, size - from) : nullptr;
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
    };
    // Example: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd\r\n"; a lone CR or LF is a line end, and a
    // last line without one gets CR LF.
    std::size_t cr = next('\r', 0), lf = next('\n', 0);
    std::size_t i = 0;
    while (i < size) {
        if (cr < i) cr = next('\r', i);
        if (lf < i) lf = next('\n', i);
        const std::size_t end = cr < lf ? cr : lf;
        out.append(data + i, end - i);
        out += "\r\n";
        // A CR directly followed by LF is one line end and both bytes are skipped; any other CR or
        // LF is skipped alone.
        i = (end == cr && lf == cr + 1) ? end + 2 : end + 1;
    }
    return out;
}

// One passage "B-C:V" split into its digit texts; false when malformed.
struct EntryDigits {
    std::string_view book, chapter, verse;
};

bool splitEntry(std::string_view entry, EntryDigits& out) {
    // Example: "12-3:45" splits into "12", "3" and "45"; the digit texts are checked by the
    // caller.
    std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos) return false;
    std::size_t colon = entry.find(':', dash + 1);
    if (colon == std::string_view::npos) return false;
    out = {entry.substr(0, dash), entry.substr(dash + 1, colon - dash - 1), entry.substr(colon + 1)};
    return true;
}

}  // namespace

ParallelIndex::ParallelIndex(std::string_view resource) : text_(normaliseLineEnds(resource)) {
    const char* data = text_.data();
    const std::size_t size = text_.size();
    if (size > UINT32_MAX) return;  // positions are kept in 32 bits; without a table find() scans
    std::size_t capacity = 64;
    while (capacity < size / 16) capacity *= 2;  // about three lines a slot pair for the shipped index
    // The capacity stays a power of two, so masking a hash with the size minus one picks a slot.
    slots_.resize(capacity);
    // A key runs from a "!" to the first quote after it. Keys with a second
    // "!" inside are left to the scan, so each byte is looked at once and the
    // table is built in time linear in the text, however many "!" it holds.
    const void* hit = std::memchr(data, '!', size);
    while (hit) {
        const auto i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        // Scans to the next "!" or quote: a quote closes the key begun at i, while a "!" drops it
        // and starts the next try there.
        std::size_t j = i + 1;
        while (j < size && data[j] != '!' && data[j] != '"') ++j;
        if (j == size) break;
        if (data[j] == '"') {
            // Example: at !1-2:3 followed by a quote the key is those seven bytes, quote included.
            insert(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i + 1));
            hit = std::memchr(data + j, '!', size - j);
        } else {
            hit = data + j;
        }
    }
}

std::uint32_t ParallelIndex::hashKey(std::string_view key) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    return h;
}

void ParallelIndex::insert(std::uint32_t position, std::uint32_t keyLength) {
    // Growing before the table would pass half full keeps an empty slot, which ends every probe in
    // insert and find.
    if ((keyCount_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.keyLength == 0) continue;
            // Entries move by their stored hash, so no key is hashed again.
            std::size_t at = s.hash & (slots_.size() - 1);
            while (slots_[at].keyLength != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = s;
        }
    }
    const std::string_view key(text_.data() + position, keyLength);
    const std::uint32_t hash = hashKey(key);
    std::size_t at = hash & (slots_.size() - 1);
    for (;; at = (at + 1) & (slots_.size() - 1)) {
        Slot& s = slots_[at];
        // Keys are at least two bytes, so a zero keyLength marks an empty slot.
        if (s.keyLength == 0) {
            s = {hash, keyLength, position};
            ++keyCount_;
            return;
        }
        // Keeping the later position matches findByScan, which also returns the last match.
        if (s.hash == hash && s.keyLength == keyLength &&
            std::string_view(text_.data() + s.position, keyLength) == key) {
            s.position = position;  // a later line with the same key wins
            return;
        }
    }
}

const ParallelIndex& ParallelIndex::embedded() {
    // Built from the embedded resource on first call and kept to program end.
    static const ParallelIndex index{resources::parallelIndex()};
    return index;
}

std::string ParallelIndex::makeKey(std::string_view bookText, std::string_view chapterText,
                                   std::string_view verseText) {
    // Example: "1", "2", "3" give !1-2:3 and a quote, the form the constructor indexes.
    std::string key;
    key.reserve(bookText.size() + chapterText.size() + verseText.size() + 4);
    key += '!';
    key += bookText;
    key += '-';
    key += chapterText;
    key += ':';
    key += verseText;
    key += '"';
    return key;
}

std::size_t ParallelIndex::find(std::string_view key) const {
    // The table answers keys that start with "!" and hold their only quote
    // at the end; anything else is left to the scan.
    if (key.size() < 2 || key.front() != '!' || key.find('"') != key.size() - 1 ||
        key.find('!', 1) != std::string_view::npos)
        return findByScan(key);
    // An empty table means the text was too long to index, so the scan answers.
    if (slots_.empty()) return findByScan(key);
    const std::uint32_t hash = hashKey(key);
    // Linear probing from the hash's slot; reaching an empty slot means the key was never
    // inserted.
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[at];
        if (s.keyLength == 0) return npos;
        if (s.hash == hash && s.keyLength == key.size() &&
            std::string_view(text_.data() + s.position, s.keyLength) == key)
            return s.position;
    }
}

std::size_t ParallelIndex::findByScan(std::string_view key) const {
    std::string_view text = text_;
    if (key.empty() || text.size() < key.size()) return npos;
    // Every occurrence from the start, each one replacing the one before.
    std::size_t last = npos;
    const char* data = text.data();
    std::size_t from = 0;
    // from moves one byte past each hit, so overlapping matches are seen too; the last hit is the
    // answer.
    while (from + key.size() <= text.size()) {
        const void* hit = memmem(data + from, text.size() - from, key.data(), key.size());
        if (!hit) break;
        last = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        from = last + 1;
    }
    return last;
}

std::string_view ParallelIndex::entriesAt(std::size_t keyPosition, std::size_t keyLength) const {
    std::string_view text = text_;
    const std::size_t start = keyPosition + keyLength;
    if (start > text.size()) return {};
    // After normalisation every line ends in CR LF, so the next CR ends the key's line.
    std::size_t lineEnd = text.find('\r', keyPosition);
    if (lineEnd == npos) lineEnd = text.size();
    if (start > lineEnd) return {};
    std::size_t close = lineEnd;
    if (close > start && text[close - 1] == '"') --close;
    // Passages run from after the key to the last ";" before the line's closing quote, so a key
    // followed by "2-3:4;5-6:7;" and a quote gives "2-3:4;5-6:7"; a line without ";" gives
    // nothing.
    std::size_t lastSemicolon = text.substr(start, close - start).rfind(';');
    if (lastSemicolon == npos) return {};
    return text.substr(start, lastSemicolon);
}

int parallelLookup(const ParallelIndex& index, const BookCatalogue& catalogue, std::string_view bookText,
                   std::string_view chapterText, std::string_view verseText, ParallelList& list,
                   ParallelSearch search) {
    list.items.clear();
    // The key is made from trimmed texts, so a padded chapter panel text such as "3  " looks up
    // "3".
    bookText = cp1251::trim(bookText);
    chapterText = cp1251::trim(chapterText);
    verseText = cp1251::trim(verseText);

    const std::string key = ParallelIndex::makeKey(bookText, chapterText, verseText);
    // The caller picks the table or the scan; both answer with the key's last position.
    const std::size_t at = search == ParallelSearch::Table ? index.find(key) : index.findByScan(key);
    if (at == ParallelIndex::npos) return 0;

    // The verse itself must be one the panel can name and come back to.
    const int book = smallNumber(bookText);
    const int chapter = smallNumber(chapterText);
    const int verse = smallNumber(verseText);
    // The source reference also goes into uint8_t targets as the return item, so it must pass the
    // same checks as each passage.
    if (book < 1 || book > kBookCount || chapter < 1 || verse < 1) return 0;

    const std::string_view entries = index.entriesAt(at, key.size());
    // The items are built in place, reusing the list's storage; the targets
    // only change once the line has given at least one passage.
    ParallelTargets targets;
    std::vector<std::string>& items = list.items;
    // One passage more than semicolons; the reserve adds room for the return item.
    const auto passages = static_cast<std::size_t>(std::count(entries.begin(), entries.end(), ';')) + 1;
    items.reserve(std::min<std::size_t>(passages, kParallelMaxEntries) + 1);
    std::size_t from = 0;
    // Reading while from is at most the size takes the passage after the last ";"; an empty
    // entries view gives one empty entry, which splitEntry refuses.
    while (from <= entries.size() && static_cast<int>(items.size()) < kParallelMaxEntries) {
        std::size_t semicolon = entries.find(';', from);
        if (semicolon == std::string_view::npos) semicolon = entries.size();
        std::string_view entry = entries.substr(from, semicolon - from);
        from = semicolon + 1;
        EntryDigits digits;
        if (!splitEntry(entry, digits)) continue;
        const int b = smallNumber(digits.book);
        const int c = smallNumber(digits.chapter);
        const int v = smallNumber(digits.verse);
        // A malformed or out-of-range passage takes no index, so targets and items stay aligned.
        if (b < 1 || b > kBookCount || c < 1 || v < 1) continue;
        const std::size_t k = items.size();
        targets.book[k] = static_cast<std::uint8_t>(b);
        targets.chapter[k] = static_cast<std::uint8_t>(c);
        targets.verse[k] = static_cast<std::uint8_t>(v);
        const std::string& abbreviation = catalogue.book(b).abbreviation;
        std::string& item = items.emplace_back();
        item.reserve(abbreviation.size() + digits.chapter.size() + digits.verse.size() + 1);
        // Digits are copied as written, so "2-03:4" keeps "03" in the item while its target
        // chapter is 3.
        item.append(abbreviation).append(digits.chapter).append(1, ':').append(digits.verse);
    }
    // With no usable passage the items stay empty and list.targets keeps what it held.
    if (items.empty()) return 0;

    const std::size_t n = items.size();
    // The return item sits last, at index n, and holds the looked-up verse; two passages give n =
    // 2 and a count of 3.
    targets.book[n] = static_cast<std::uint8_t>(book);
    targets.chapter[n] = static_cast<std::uint8_t>(chapter);
    targets.verse[n] = static_cast<std::uint8_t>(verse);
    std::string back = kReturnPrefix;
    back += catalogue.book(book).abbreviation;
    back += chapterText;
    back += ':';
    back += verseText;
    items.push_back(std::move(back));

    // Records past the new ones keep what they held, as the panel's tables do.
    for (std::size_t k = 0; k <= n; ++k) {
        list.targets.book[k] = targets.book[k];
        list.targets.chapter[k] = targets.chapter[k];
        list.targets.verse[k] = targets.verse[k];
    }
    return static_cast<int>(items.size());
}

ParallelJumpPlace parallelJumpPlace(const ScriptureText& text, const BookCatalogue& catalogue, BookNumber book,
                                    int chapter, int verse) {
    ParallelJumpPlace place;
    if (book < 1 || book > kBookCount) return place;
    std::string_view bytes = text.bytes();
    // Searches "." and the chapter from the book's start, then TAB and the verse from that match
    // to the end of the text; a key not found leaves its field at the default.
    const auto start = static_cast<std::size_t>(catalogue.book(book).startOffset);
    if (start > bytes.size()) return place;
    std::string needle(1, '.');
    needle += std::to_string(chapter);
    const std::size_t p1 = bytes.find(needle, start);
    if (p1 == std::string_view::npos) return place;
    place.chapterFind = static_cast<TextPosition>(p1);
    needle.assign(1, '\t');
    needle += std::to_string(verse);
    const std::size_t p2 = bytes.find(needle, p1);
    if (p2 != std::string_view::npos) place.verseFind = static_cast<TextPosition>(p2);
    return place;
}

std::optional<ParallelJump> parallelJump(const ScriptureText& text, const BookCatalogue& catalogue,
                                         const ParallelList& list, int index) {
    const int count = static_cast<int>(list.items.size());
    // At least one passage plus the return item is needed; index -1 is taken as the first item.
    if (count < 2 || count > kParallelCapacity || index < -1 || index >= count) return std::nullopt;
    const auto k = static_cast<std::size_t>(index < 0 ? 0 : index);
    const int book = list.targets.book[k];
    const int chapter = list.targets.chapter[k];
    const int verse = list.targets.verse[k];
    if (book < 1 || book > kBookCount) return std::nullopt;

    ParallelJump jump;
    jump.place = parallelJumpPlace(text, catalogue, book, chapter, verse);
    // A jump happens only when the verse key was found.
    if (jump.place.verseFind < 0) return std::nullopt;

    const Book& target = catalogue.book(book);
    jump.panels[0] = target.abbreviation;
    jump.panels[1] = kChapterLabel + std::to_string(chapter);
    jump.panels[2] = kVerseLabel + std::to_string(verse);
    // Every item but the return item also names, in panel 3, the reference the list was made for,
    // read from the last slot.
    if (index != count - 1) {
        const auto last = static_cast<std::size_t>(count - 1);
        const int listedBook = list.targets.book[last];
        if (listedBook >= 1 && listedBook <= kBookCount)
            jump.panels[3] = kViewingPrefix + catalogue.book(listedBook).abbreviation +
                             std::to_string(list.targets.chapter[last]) + ":" +
                             std::to_string(list.targets.verse[last]);
    }
    jump.caption = target.fullName;
    return jump;
}

}  // namespace kelvora
