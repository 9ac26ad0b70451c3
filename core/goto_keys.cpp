/*
 * Turns chapter and verse numbers into search keys and finds them in the scripture bytes: the
 * chapter key forward from a start position, then the verse key only up to the end of that
 * chapter, found by scanning lines for a chapter or title mark. The chapter steps parse the
 * current reference, roll over into the neighbouring book at either end, and return the search
 * arguments, always aimed at verse 1 from the book's start.
 */
#include "core/goto_keys.h"

#include "core/cp1251.h"

namespace kelvora {
namespace {

const std::string kChapterMark = cp1251::fromUtf8("Гл.");
const std::string kPsalmMark = cp1251::fromUtf8("Пс.");

bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// Position of the first line after `line` that is a chapter line or a title
// line, or the end of the text: where the chapter that holds `line` ends.
TextPosition chapterEnd(const ScriptureText& text, int line) {
    // Starting one line after the chapter line keeps the chapter's own mark from ending it.
    for (int n = line + 1; n < text.lineCount(); ++n) {
        std::string_view l = text.line(n);
        if (startsWith(l, kChapterMark) || startsWith(l, kPsalmMark) || startsWith(l, "\t\t")) return text.lineStart(n);
    }
    return text.size();
}

// The chapter text as a number: trimmed digits, 0 when empty. Chapters are
// at most 150, so anything longer than three digits is no chapter.
std::optional<int> chapterNumber(std::string_view chapterText) {
    std::string_view digits = cp1251::trim(chapterText);
    // An empty chapter text is the preface before a book's first chapter line; 0 puts it before
    // chapter 1 for both steps.
    if (digits.empty()) return 0;
    if (digits.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

ChapterJump jumpTo(const BookCatalogue& catalogue, BookNumber book, int chapter) {
    return {book, chapter, chapterKey(chapter), verseKey(1), catalogue.book(book).startOffset};
}

}  // namespace

std::string chapterKey(int chapter) { return std::string(1, '.').append(std::to_string(chapter)); }

std::string verseKey(int verse) { return std::string(1, '\t').append(std::to_string(verse)); }

std::optional<GoToTarget> goToChapterVerse(const ScriptureText& text, std::string_view chapterKey,
                                           std::string_view verseKey, TextPosition startPos) {
    if (startPos < 0 || startPos > text.size()) return std::nullopt;
    std::string_view bytes = text.bytes();
    // Example: keys ".12" and "\t7" from a book's start find the first ".12" there, then the first
    // TAB and 7 between that match and the chapter's end.
    size_t p1 = bytes.find(chapterKey, static_cast<size_t>(startPos));
    if (p1 == std::string_view::npos) return std::nullopt;

    GoToTarget target;
    target.chapterPosition = static_cast<TextPosition>(p1);
    const int chapterLine = text.lineOf(target.chapterPosition);
    std::string_view chapter = bytes.substr(0, static_cast<size_t>(chapterEnd(text, chapterLine)));
    size_t p2 = chapter.find(verseKey, p1);
    if (p2 == std::string_view::npos) {
        // The fallback is the start of the line holding the chapter key, not the key itself.
        target.versePosition = text.lineStart(chapterLine);
        target.verseFound = false;
    } else {
        target.versePosition = static_cast<TextPosition>(p2);
        target.verseFound = true;
    }
    return target;
}

std::optional<ChapterJump> nextChapter(const Reference& current, const BookCatalogue& catalogue) {
    std::optional<int> chapter = chapterNumber(current.chapter);
    BookNumber book = catalogue.findByAbbreviation(current.book);
    if (!chapter || book == 0) return std::nullopt;
    // Example: at a book's last chapter the step moves to the next book with chapter 0, so the
    // jump aims at chapter 1; an empty chapter text (0) steps to chapter 1 of the same book.
    if (*chapter >= catalogue.book(book).chapterCount) {
        if (book == kBookCount) return std::nullopt;
        ++book;
        chapter = 0;
    }
    return jumpTo(catalogue, book, *chapter + 1);
}

std::optional<ChapterJump> previousChapter(const Reference& current, const BookCatalogue& catalogue) {
    std::optional<int> chapter = chapterNumber(current.chapter);
    BookNumber book = catalogue.findByAbbreviation(current.book);
    if (!chapter || book == 0) return std::nullopt;
    if (*chapter <= 1) {
        if (book == 1) return std::nullopt;
        --book;
        // Count plus one lets the shared decrement land on the previous book's last chapter; the
        // preface (0) also steps back this way.
        chapter = catalogue.book(book).chapterCount + 1;
    }
    return jumpTo(catalogue, book, *chapter - 1);
}

}  // namespace kelvora
