// Whole-text scripture search, with the entries of the found list built,
// beside a bare memchr + memcmp count of the same pattern over the same text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/cp1251.h"
#include "core/scripture_text.h"
#include "core/search_scan.h"

using namespace kelvora;

namespace {

const std::string& pattern() {
    static const std::string p = cp1251::fromUtf8("свет");
    return p;
}

// Search as the find button does it; the search copy already exists (it is
// made once per run, on the first search that ignores case).
void BM_Search(benchmark::State& state) {
    const bool matchCase = state.range(0) != 0;
    const ScriptureSearch& search = ScriptureSearch::embedded();
    search.prepare(matchCase);
    size_t found = 0;
    for (auto _ : state) {
        SearchResult r = search.find(pattern(), matchCase);
        found = r.matches.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * search.text().size());
}
BENCHMARK(BM_Search)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: count occurrences with memchr on the first byte and memcmp,
// nothing else, over the same text (the upper-case copy when case is ignored).
void BM_CountMemchrMemcmp(benchmark::State& state) {
    const bool matchCase = state.range(0) != 0;
    const std::string_view text = ScriptureText::embedded().bytes();
    const std::string folded = cp1251::upper(text);
    const std::string_view hay = matchCase ? text : std::string_view(folded);
    const std::string pat = matchCase ? pattern() : cp1251::upper(pattern());
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        const char* p = hay.data();
        const char* last = hay.data() + hay.size() - pat.size();
        while (p <= last) {
            p = static_cast<const char*>(std::memchr(p, pat[0], static_cast<size_t>(last - p + 1)));
            if (!p) break;
            if (std::memcmp(p, pat.data(), pat.size()) == 0) ++found;
            ++p;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(hay.size()));
}
BENCHMARK(BM_CountMemchrMemcmp)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first search of a run that ignores case: the upper-case copy and the
// chapter marks in it are made, then searched.
void BM_FirstSearchIgnoringCase(benchmark::State& state) {
    for (auto _ : state) {
        ScriptureSearch search(ScriptureText::embedded(), BookCatalogue::instance());
        SearchResult r = search.find(pattern(), false);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FirstSearchIgnoringCase)->Unit(benchmark::kMillisecond);

// A search that fills the found list to its capacity ("и ", case ignored).
void BM_SearchToCapacity(benchmark::State& state) {
    const ScriptureSearch& search = ScriptureSearch::embedded();
    search.prepare(false);
    const std::string pat = cp1251::fromUtf8("и ");
    for (auto _ : state) {
        SearchResult r = search.find(pat, false);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SearchToCapacity)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
