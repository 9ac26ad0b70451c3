// Go-to jumps and the context menu's scans.
#include <benchmark/benchmark.h>

#include "core/caret_scans.h"
#include "core/catalogue.h"
#include "core/goto_keys.h"
#include "core/locator.h"
#include "core/scripture_text.h"

using namespace kelvora;

namespace {

// One jump as the go-to dialog makes it: both searches, then the locate.
void jumpAndLocate(benchmark::State& state, BookNumber book, int chapter, int verse) {
    const ScriptureText& text = ScriptureText::embedded();
    const BookCatalogue& cat = BookCatalogue::instance();
    const std::string ck = chapterKey(chapter);
    const std::string vk = verseKey(verse);
    LocatorState ls;
    for (auto _ : state) {
        auto target = goToChapterVerse(text, ck, vk, cat.book(book).startOffset);
        Location loc = locateReference(text, cat, target->versePosition, ls);
        benchmark::DoNotOptimize(loc);
    }
}

}  // namespace

// The last verse of the last book: Revelation 22:21.
static void BM_GoToLastVerseOfLastBook(benchmark::State& state) {
    jumpAndLocate(state, kBookCount, 22, BookCatalogue::instance().verseCount(kBookCount, 22));
}
BENCHMARK(BM_GoToLastVerseOfLastBook)->Unit(benchmark::kMicrosecond);

// The longest chapter-key search inside one book: the last verse of the last psalm.
static void BM_GoToLastPsalm(benchmark::State& state) { jumpAndLocate(state, 22, 150, 6); }
BENCHMARK(BM_GoToLastPsalm)->Unit(benchmark::kMicrosecond);

// Opening the context menu with the caret inside John 3:16.
static void BM_PrepareCaretMenu(benchmark::State& state) {
    const ScriptureText& text = ScriptureText::embedded();
    const BookCatalogue& cat = BookCatalogue::instance();
    const TextPosition caret = goToChapterVerse(text, chapterKey(3), verseKey(16), cat.book(54).startOffset)
                                   ->versePosition + 20;
    LocatorState ls;
    Location loc = locateReference(text, cat, caret, ls);
    for (auto _ : state) {
        CaretMenu menu = prepareCaretMenu(text.bytes(), caret, true, placeKind(loc.panels[1], loc.panels[2]), ls.saved);
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(BM_PrepareCaretMenu)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
