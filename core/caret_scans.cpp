/*
 * Builds the text view's context menu from the caret position. A letter scan backward and forward
 * finds the word. A verse scan prefers the whole text of a verse line and otherwise falls back to
 * the stop characters around the caret. The reference is formed from the saved Reference.
 * prepareCaretMenu keeps no state, while CaretMenuState::prepare stores its word, verse and
 * reference so that a later copyVerse can produce the clipboard text once.
 */
#include "core/caret_scans.h"

#include "core/cp1251.h"

namespace kelvora {
namespace {

const std::string kFindWord = cp1251::fromUtf8("Найти слово:");
const std::string kCopyVerse = cp1251::fromUtf8("Копировать стих: ");
const std::string kHideBookmarks = cp1251::fromUtf8("Скрыть закладки");
const std::string kShowBookmarks = cp1251::fromUtf8("Показать закладки");
// Byte limit for a reference; longer ones are cut.
constexpr size_t kMaxReference = 255;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Start of the verse text of the line that begins at lineStart, when that
// line is a verse line; npos otherwise.
size_t verseTextStart(std::string_view text, size_t lineStart) {
    size_t p = lineStart;
    if (p >= text.size() || text[p] != '\t') return std::string_view::npos;
    ++p;
    // The line must be TAB, one to three digits, an optional blank, then TAB; "\t16 \tText" gives
    // the index of "T". A fourth digit leaves p on a digit, so that line is not a verse line.
    size_t digits = 0;
    while (p < text.size() && isDigit(text[p]) && digits < 3) ++p, ++digits;
    if (digits == 0) return std::string_view::npos;
    if (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size() || text[p] != '\t') return std::string_view::npos;
    return p + 1;
}

}  // namespace

// Compares as unsigned so that bytes 0xC0..0xFF count; as plain char they could be negative.
bool isWordLetter(char c) { return static_cast<unsigned char>(c) >= 0xC0; }

bool isVerseStop(char c) { return c == '\t' || c == '\r' || isDigit(c); }

std::string_view wordAtCaret(std::string_view text, TextPosition caret) {
    // The caret may equal the text size, because the character examined is the one before it.
    if (caret <= 0 || static_cast<size_t>(caret) > text.size()) return {};
    size_t c = static_cast<size_t>(caret);
    if (!isWordLetter(text[c - 1])) return {};
    // The left scan starts at the character before the caret and the right scan at the caret, so a
    // caret inside a word still yields the whole word.
    size_t left = c - 1;
    while (left > 0 && isWordLetter(text[left - 1])) --left;
    size_t right = c;
    while (right < text.size() && isWordLetter(text[right])) ++right;
    return text.substr(left, right - left);
}

std::string_view verseAtCaret(std::string_view text, TextPosition caret) {
    // Unlike wordAtCaret, the caret must sit on a character, so caret == size gives nothing.
    if (caret < 0 || static_cast<size_t>(caret) >= text.size()) return {};
    const size_t c = static_cast<size_t>(caret);

    // The caret on the verse text of a verse line: the whole text, so that
    // digits inside it ("[230]") do not cut it short.
    const size_t lineBreak = c == 0 ? std::string_view::npos : text.rfind('\n', c - 1);
    // Searching from c - 1 finds the LF that ends the previous line; if there is none, the caret's
    // line starts at 0.
    const size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
    const size_t textStart = verseTextStart(text, lineStart);
    if (textStart != std::string_view::npos && c >= textStart) {
        // The verse text runs to the next CR, or to the end of the text when there is none.
        size_t lineEnd = text.find('\r', textStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        if (c < lineEnd) return text.substr(textStart, lineEnd - textStart);
    }

    // Elsewhere: between the stop characters around the caret.
    if (isVerseStop(text[c])) return {};
    // LF is not a stop character, so this fallback scan can run across line feeds.
    size_t left = c;
    while (left > 0 && !isVerseStop(text[left - 1])) --left;
    size_t right = c;
    while (right < text.size() && !isVerseStop(text[right])) ++right;
    return text.substr(left, right - left);
}

std::string verseReference(const Reference& saved) {
    std::string ref = saved.book;
    // No blank is placed between book and chapter, unlike in bookmarkCaption.
    ref.append(cp1251::trim(saved.chapter)).append(1, ':').append(cp1251::trim(saved.verse));
    if (ref.size() > kMaxReference) ref.resize(kMaxReference);
    return ref;
}

std::string verseClipboardText(std::string_view reference, std::string_view verse) {
    std::string clip;
    clip.reserve(reference.size() + verse.size() + 3);
    // The reserved size covers the two brackets and the blank.
    clip.append(1, '[').append(reference).append("] ").append(verse);
    return clip;
}

CaretMenu prepareCaretMenu(std::string_view text, TextPosition caret, bool bookmarksShown,
                           PlaceKind place, const Reference& saved) {
    CaretMenu menu;
    menu.bookmarksCaption = bookmarksShown ? kHideBookmarks : kShowBookmarks;

    std::string_view word = wordAtCaret(text, caret);
    // A single letter is not offered as a word.
    menu.findWordEnabled = word.size() >= 2;
    if (menu.findWordEnabled) {
        menu.word = std::string(word);
        menu.findWordCaption = kFindWord;
        menu.findWordCaption.append(" \"").append(*menu.word).append(1, '"');
    } else {
        menu.findWordCaption = kFindWord;
    }

    std::string_view verse = verseAtCaret(text, caret);
    // On title or chapter lines the verse is still kept, but it gets no reference and so cannot be
    // copied.
    if (verse.size() >= 2) menu.verse = std::string(verse);
    if (!menu.verse.empty() && !place.onTitleLine && !place.onChapterLine)
        menu.reference = verseReference(saved);
    menu.copyVerseEnabled = !menu.reference.empty();
    menu.copyVerseCaption = kCopyVerse;
    menu.copyVerseCaption.append(menu.reference);
    return menu;
}

CaretMenu CaretMenuState::prepare(std::string_view text, TextPosition caret, bool bookmarksShown, PlaceKind place,
                                  const Reference& saved) {
    CaretMenu menu = prepareCaretMenu(text, caret, bookmarksShown, place, saved);
    // Only a found word replaces word_; verse_ and reference_ are always replaced, possibly by
    // empty strings.
    if (menu.word) word_ = *menu.word;
    verse_ = menu.verse;
    reference_ = menu.reference;
    return menu;
}

std::optional<std::string> CaretMenuState::copyVerse() {
    if (reference_.empty()) return std::nullopt;
    std::string clip = verseClipboardText(reference_, verse_);
    // Cleared after copying, so a second copyVerse returns nothing until the next prepare.
    reference_.clear();
    return clip;
}

}  // namespace kelvora
