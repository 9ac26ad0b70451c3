#include "core/search_scan.h"

#include "kelvora_version.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/cp1251.h"

namespace kelvora {
namespace {

// The chapter marks of the text. A position begins a mark when each of its
// three characters equals the character in the same place of either mark,
// so the test is per place, not per mark.
const std::string kChapterMark = cp1251::fromUtf8("Гл.");
const std::string kPsalmMark = cp1251::fromUtf8("Пс.");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool agrees(char c, char a, char b) { return c == a || c == b; }

// Positions q of `hay` where a chapter mark begins, ascending. Both marks
// end in the same character, so every candidate sits two places before one.
std::vector<TextPosition> markPositions(std::string_view hay, const std::string& m1, const std::string& m2) {
    std::vector<TextPosition> out;
    const char last = m1[2];
    const char* base = hay.data();
    const char* end = base + hay.size();
    for (const char* d = base + std::min<size_t>(2, hay.size()); d < end;) {
        d = static_cast<const char*>(std::memchr(d, last, static_cast<size_t>(end - d)));
        if (!d) break;
        if (agrees(d[-2], m1[0], m2[0]) && agrees(d[-1], m1[1], m2[1]))
            out.push_back(static_cast<TextPosition>(d - 2 - base));
        ++d;
    }
    return out;
}

// The verse number of a verse line (TAB, one to three digits, an optional
// blank, TAB), or empty when the line is of another kind.
std::string_view verseNumber(std::string_view line) {
    if (line.empty() || line[0] != '\t') return {};
    size_t n = 1;
    while (n < line.size() && n <= 3 && isDigit(line[n])) ++n;
    if (n == 1 || (n < line.size() && isDigit(line[n]))) return {};
    size_t k = n;
    if (k < line.size() && line[k] == ' ') ++k;
    if (k >= line.size() || line[k] != '\t') return {};
    return line.substr(1, n - 1);
}

// Calls fn(p) for every p in [first, last] where `pat` (not empty) begins in
// `hay`, in increasing order; stops early when fn returns false. Candidates
// are the places where the pattern's two rarest bytes (by `freq`) both sit
// at their offsets, tested 16 places at a time; each is then compared whole.
template <class Fn>
void forEachOccurrence(std::string_view hay, TextPosition first, TextPosition last, std::string_view pat,
                       const std::array<std::uint32_t, 256>& freq, Fn&& fn) {
    auto rarity = [&](size_t k) { return freq[static_cast<unsigned char>(pat[k])]; };
    size_t a0 = 0;
    for (size_t k = 1; k < pat.size(); ++k)
        if (rarity(k) < rarity(a0)) a0 = k;
    size_t a1 = a0;
    for (size_t k = 0; k < pat.size(); ++k)
        if (k != a0 && (a1 == a0 || rarity(k) < rarity(a1))) a1 = k;

    const char* base = hay.data();
    auto test = [&](TextPosition p) {
        return std::memcmp(base + p, pat.data(), pat.size()) != 0 || fn(p);
    };
    TextPosition p = first;
#ifdef __SSE2__
    const __m128i c0 = _mm_set1_epi8(pat[a0]);
    const __m128i c1 = _mm_set1_epi8(pat[a1]);
    // The block's loads reach place p + 15 + anchor <= last + len - 1.
    for (; static_cast<std::int64_t>(p) + 15 <= last; p += 16) {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + a0));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + a1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(b0, c0),
                                                                           _mm_cmpeq_epi8(b1, c1))));
        while (mask) {
            if (!test(p + std::countr_zero(mask))) return;
            mask &= mask - 1;
        }
    }
#endif
    for (; p <= last; ++p) {
        const char* q = static_cast<const char*>(std::memchr(base + p + a0, pat[a0], static_cast<size_t>(last - p + 1)));
        if (!q) return;
        p = static_cast<TextPosition>(q - base - a0);
        if (!test(p)) return;
    }
}

// How often each byte occurs, counted over 64 slices of 4 KB spread evenly
// over the text: enough to tell rare letters from common ones.
std::array<std::uint32_t, 256> byteFrequencies(std::string_view hay) {
    std::array<std::uint32_t, 256> f{};
    constexpr size_t kSlices = 64, kSlice = 4096;
    const size_t step = std::max(kSlice, hay.size() / kSlices);
    for (size_t at = 0; at < hay.size(); at += step)
        for (char c : hay.substr(at, kSlice)) ++f[static_cast<unsigned char>(c)];
    return f;
}

}  // namespace

std::string searchCaption(int count) { return std::to_string(count) + cp1251::fromUtf8(" совпадений"); }

const std::string& searchLimitMessage() {
    static const std::string text =
        cp1251::fromUtf8("Невозможно осуществить поиск до конца, вероятно слишком много совпадений");
    return text;
}

const std::string& searchLimitCaption() {
    static const std::string text = cp1251::fromUtf8(kProgramTitle);
    return text;
}

bool isSilentSearchStop(std::string_view pattern) {
    if (pattern.size() < 2) return true;
    static const std::string marks[] = {cp1251::fromUtf8("ГЛ"), cp1251::fromUtf8("ГЛ."), cp1251::fromUtf8("ПС"),
                                        cp1251::fromUtf8("ПС.")};
    const std::string folded = cp1251::upper(cp1251::trim(pattern));
    for (const std::string& m : marks)
        if (folded == m) return true;
    return isDigit(pattern[0]);
}

ScriptureSearch::ScriptureSearch(const ScriptureText& text, const BookCatalogue& catalogue)
    : text_(text), catalogue_(catalogue) {}

const ScriptureSearch& ScriptureSearch::embedded() {
    static const ScriptureSearch search(ScriptureText::embedded(), BookCatalogue::instance());
    return search;
}

void ScriptureSearch::prepare(bool matchCase) const { copy(matchCase); }

const ScriptureSearch::SearchCopy& ScriptureSearch::copy(bool matchCase) const {
    SearchCopy& c = matchCase ? exact_ : folded_;
    if (c.built) return c;
    if (matchCase) {
        c.headers = markPositions(text_.bytes(), kChapterMark, kPsalmMark);
    } else {
        c.upper = cp1251::upper(text_.bytes());
        c.headers = markPositions(c.upper, cp1251::upper(kChapterMark), cp1251::upper(kPsalmMark));
    }
    c.frequencies = byteFrequencies(matchCase ? text_.bytes() : std::string_view(c.upper));
    c.built = true;
    return c;
}

SearchResult ScriptureSearch::find(std::string_view pattern, bool matchCase, BookInterval interval) const {
    SearchResult result;
    result.matchLength = static_cast<int>(pattern.size());

    const SearchCopy& sc = copy(matchCase);
    const std::string_view hay = matchCase ? text_.bytes() : std::string_view(sc.upper);
    const std::string pat = matchCase ? std::string(pattern) : cp1251::upper(pattern);
    const TextPosition size = text_.size();
    const auto len = static_cast<std::int64_t>(pat.size());

    auto valid = [](BookNumber b) { return b >= 1 && b <= kBookCount; };
    TextPosition start = valid(interval.from) ? catalogue_.book(interval.from).startOffset : 0;
    TextPosition end = !valid(interval.to) || interval.to == kBookCount ? size
                                                                        : catalogue_.book(interval.to + 1).startOffset;
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);

    // An empty pattern finds nothing (the find button never searches one).
    if (len > 0 && static_cast<std::int64_t>(end) - len - start >= 0) {
        const auto last = static_cast<TextPosition>(end - len);
        BookNumber book = catalogue_.bookAt(start);
        auto nextStart = [&](BookNumber b) { return b < kBookCount ? catalogue_.book(b + 1).startOffset : size + 1; };
        TextPosition bookEnd = nextStart(book);
        int titleLine = text_.lineOf(catalogue_.book(book).startOffset);
        auto header = sc.headers.begin();
        int line = -1;
        TextPosition nextLineStart = 0;
        std::string_view verse;
        const int lineCount = text_.lineCount();

        auto record = [&](TextPosition p) {
            if (static_cast<int>(result.matches.size()) == kMaxSearchMatches) {
                result.limitReached = true;
                return false;
            }
            while (p >= bookEnd) {
                ++book;
                bookEnd = nextStart(book);
                titleLine = text_.lineOf(catalogue_.book(book).startOffset);
            }
            if (p >= nextLineStart) {
                // Occurrences come in text order: step a few lines, else look the line up.
                int n = line;
                while (n + 1 < lineCount && n - line < 4 && text_.lineStart(n + 1) <= p) ++n;
                line = n + 1 < lineCount && text_.lineStart(n + 1) <= p ? text_.lineOf(p) : n;
                nextLineStart = line + 1 < lineCount ? text_.lineStart(line + 1) : size + 1;
                verse = verseNumber(text_.line(line));
            }
            const Book& bk = catalogue_.book(book);
            std::string entry;
            entry.reserve(bk.abbreviation.size() + 10);
            entry += bk.abbreviation;
            entry += ' ';
            if (line != titleLine) {
                // The last chapter mark at or before p, if it lies in p's book.
                header = std::upper_bound(header, sc.headers.end(), p);
                if (header != sc.headers.begin() && *(header - 1) >= std::max(bk.startOffset, start)) {
                    const TextPosition h = *(header - 1);
                    for (TextPosition k = h + 3; k <= h + 6; ++k)
                        entry += k < size && isDigit(hay[static_cast<size_t>(k)]) ? hay[static_cast<size_t>(k)] : ' ';
                }
                entry += ':';
                entry += verse;
            } else {
                entry += ':';
            }
            result.matches.push_back({p, std::move(entry)});
            return true;
        };

        forEachOccurrence(hay, start, last, pat, sc.frequencies, record);
    }
    result.caption = searchCaption(static_cast<int>(result.matches.size()));
    return result;
}

SearchResult searchScripture(const ScriptureText& text, const BookCatalogue& catalogue, std::string_view pattern,
                             bool matchCase, BookInterval interval) {
    return ScriptureSearch(text, catalogue).find(pattern, matchCase, interval);
}

}  // namespace kelvora
