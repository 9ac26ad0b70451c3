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

// Building the table from a text dense with "!" (n kilobytes of them before
// one entry line): the time per byte stays the same as n grows.
static void BM_ParallelBuildDenseExclamations(benchmark::State& state) {
    const std::string text = std::string(static_cast<std::size_t>(state.range(0)) * 1024, '!') + "1-1:1\"22-32:9;\"\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(ParallelIndex(text).keyCount());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParallelBuildDenseExclamations)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
