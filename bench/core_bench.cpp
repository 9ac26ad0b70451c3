// Start-up work and per-keystroke work of the core.
#include <benchmark/benchmark.h>

#include "core/catalogue.h"
#include "core/embedded_resources.h"
#include "core/locator.h"
#include "core/scripture_text.h"

using namespace kelvora;

// Copying the embedded text and building its line index, as start-up does.
static void BM_LoadText(benchmark::State& state) {
    for (auto _ : state) {
        ScriptureText text{std::string(resources::bible())};
        benchmark::DoNotOptimize(text.lineCount());
    }
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

// One locate at each of 1,000 caret positions spread over the text.
static void BM_Locate1000(benchmark::State& state) {
    const ScriptureText& text = ScriptureText::embedded();
    const BookCatalogue& cat = BookCatalogue::instance();
    LocatorState ls;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Location loc = locateReference(text, cat, static_cast<TextPosition>(int64_t(text.size()) * i / 1000), ls);
            benchmark::DoNotOptimize(loc);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Locate1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
