// The parallel-passage panel: the lookup that runs on every relocation while
// the panel is on, against the whole-index scan, and loading the index.
#include <benchmark/benchmark.h>

#include "core/catalogue.h"
#include "core/embedded_resources.h"
#include "core/parallel_index.h"

using namespace kelvora;

namespace {

struct Verse {
    const char* book;
    const char* chapter;
    const char* verse;
};

// Genesis 1:1 (61 passages), Luke 24:44 (85, the longest line), Revelation
// 22:21 (near the end of the index) and Genesis 1:8 (no line).
constexpr Verse kVerses[] = {{"1", "1", "1"}, {"53", "24", "44"}, {"77", "22", "21"}, {"1", "1", "8"}};

void lookupBench(benchmark::State& state, ParallelSearch search) {
    const ParallelIndex& index = ParallelIndex::embedded();
    const BookCatalogue& cat = BookCatalogue::instance();
    const Verse& v = kVerses[state.range(0)];
    ParallelList list;
    for (auto _ : state) {
        int n = parallelLookup(index, cat, v.book, v.chapter, v.verse, list, search);
        benchmark::DoNotOptimize(n);
    }
    state.SetLabel(std::string(v.book) + "-" + v.chapter + ":" + v.verse + ", " +
                   std::to_string(list.items.size()) + " items");
}

}  // namespace

// One lookup through the table built at load, with the list items built.
static void BM_ParallelLookupTable(benchmark::State& state) { lookupBench(state, ParallelSearch::Table); }
BENCHMARK(BM_ParallelLookupTable)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same lookup comparing the key at every position of the index.
static void BM_ParallelLookupScan(benchmark::State& state) { lookupBench(state, ParallelSearch::Scan); }
BENCHMARK(BM_ParallelLookupScan)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Loading the embedded index: line ends normalised, table of keys built.
static void BM_ParallelLoad(benchmark::State& state) {
    for (auto _ : state) {
        ParallelIndex index{resources::parallelIndex()};
        benchmark::DoNotOptimize(index.keyCount());
    }
}
BENCHMARK(BM_ParallelLoad)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
