// The reading window: from start to the first paint of the whole text, a
// locate on a click, and the memory the program holds after start-up.
// Needs an X server (DISPLAY) or runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "app/main_window.h"
#include "app/reader_app.h"
#include "app/text_view.h"
#include "paint_watcher.h"

using namespace kelvora;

namespace {

// Seconds since this process started, from /proc (clock-tick resolution).
double processAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
    double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - start;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
    }
    return kb / 1024.0;
}


// Start-up up to the first paint of the text view.
double startAndPaint(std::unique_ptr<ReaderApp>& app) {
    QElapsedTimer timer;
    timer.start();
    app = std::make_unique<ReaderApp>();
    app->start();
    PaintWatcher(app->mainWindow()->view()->viewport()).wait();
    return timer.nsecsElapsed() / 1e9;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<ReaderApp> app;
        state.SetIterationTime(startAndPaint(app));
        state.PauseTiming();
        app.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LocateOnClick(benchmark::State& state) {
    // Real clicks on the lines of the page on show (John 3), each followed
    // by the view's own caret move and the locate of the press handler.
    std::unique_ptr<ReaderApp> app;
    startAndPaint(app);
    MainWindow* main = app->mainWindow();
    TextView* view = main->view();
    const TextPosition john = app->state().catalogue.book(54).startOffset;
    view->showRange(john, john);
    QApplication::processEvents();
    const int height = view->viewport()->height();
    int i = 0;
    for (auto _ : state) {
        QPoint at(60 + (i * 37) % 300, 5 + (i * 53) % (height - 10));
        ++i;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
}
BENCHMARK(BM_LocateOnClick)->Unit(benchmark::kMicrosecond);

// The locate alone, the caret staying where it is.
void BM_LocateOnly(benchmark::State& state) {
    std::unique_ptr<ReaderApp> app;
    startAndPaint(app);
    MainWindow* main = app->mainWindow();
    const TextPosition john = app->state().catalogue.book(54).startOffset;
    main->view()->showRange(john + 200, john + 200);
    for (auto _ : state) main->locateReference();
}
BENCHMARK(BM_LocateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The first figure covers the whole process: library loading, the
    // application object, the windows and the first paint.
    QApplication application(argc, argv);
    std::unique_ptr<ReaderApp> first;
    double painted = startAndPaint(first);
    double fromProcessStart = processAgeSeconds();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("process start to first paint: %.0f ms (start-up itself %.0f ms)\n", fromProcessStart * 1000,
                painted * 1000);
    std::printf("memory after start-up: resident %.1f MiB, peak %.1f MiB\n", residentMiB(),
                usage.ru_maxrss / 1024.0);
    first.reset();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
