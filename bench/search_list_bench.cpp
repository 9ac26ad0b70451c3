// The found-words list: filling it with a full search result (32,737
// entries) and showing it up to its first paint, scrolling the full list to
// its end, and a whole press of Найти ("свет") up to the list's paint.
// Needs an X server (DISPLAY) or runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/main_window.h"
#include "app/reader_actions.h"
#include "app/reader_app.h"
#include "core/cp1251.h"
#include "core/search_scan.h"
#include "paint_watcher.h"

using namespace kelvora;

namespace {



const std::vector<SearchMatch>& fullResult() {
    static const std::vector<SearchMatch> matches =
        ScriptureSearch::embedded().find(cp1251::fromUtf8("и "), false).matches;
    return matches;
}

void BM_FillAndShowFullList(benchmark::State& state) {
    FoundList list;
    const std::vector<SearchMatch>& matches = fullResult();
    for (auto _ : state) {
        std::vector<SearchMatch> copy = matches;  // the search hands its result over by move
        PaintWatcher watcher(list.list()->viewport());
        QElapsedTimer timer;
        timer.start();
        list.clear();
        list.setResults(std::move(copy), 2);
        list.setWindowTitle(QString::fromUtf8("32737 совпадений"));
        list.show();
        watcher.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        list.hide();
        QApplication::processEvents();
    }
    state.counters["entries"] = static_cast<double>(list.count());
}
BENCHMARK(BM_FillAndShowFullList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollFullListToEnd(benchmark::State& state) {
    FoundList list;
    list.setResults(fullResult(), 2);
    list.show();
    QApplication::processEvents();
    bool atEnd = false;
    for (auto _ : state) {
        PaintWatcher watcher(list.list()->viewport());
        QElapsedTimer timer;
        timer.start();
        if (atEnd) list.list()->scrollToTop();
        else list.list()->scrollToBottom();
        watcher.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        atEnd = !atEnd;
    }
}
BENCHMARK(BM_ScrollFullListToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PressFindUpToListPaint(benchmark::State& state) {
    ReaderApp app;
    app.start();
    QApplication::processEvents();
    FindDialog* dialog = app.findDialog();
    FoundList* list = app.foundList();
    app.mainWindow()->actions()->find->trigger();
    dialog->setSearchText(QString::fromUtf8("свет"));
    auto* b1 = dialog->findChild<QPushButton*>("B1");
    ScriptureSearch::embedded().prepare(false);  // the first search's upper-case copy is not the list's cost
    for (auto _ : state) {
        list->hide();
        QApplication::processEvents();
        PaintWatcher watcher(list->list()->viewport());
        QElapsedTimer timer;
        timer.start();
        b1->click();
        watcher.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["entries"] = static_cast<double>(list->count());
}
BENCHMARK(BM_PressFindUpToListPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    fullResult();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
