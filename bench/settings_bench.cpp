// View settings: a change of font size of the whole text, from the choice in
// the size box until the text view has painted in the new size. Needs an X
// server (DISPLAY) or runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "app/main_window.h"
#include "app/view_settings.h"
#include "app/reader_app.h"
#include "app/text_view.h"
#include "paint_watcher.h"

using namespace kelvora;

namespace {


std::unique_ptr<ReaderApp> startReader() {
    auto app = std::make_unique<ReaderApp>();
    app->start();
    PaintWatcher(app->mainWindow()->view()->viewport()).wait();
    QApplication::processEvents();
    return app;
}

// Picks the next size of the list (walking 9..26 and back) and applies it.
void BM_FontSizeChangeUntilPainted(benchmark::State& state) {
    std::unique_ptr<ReaderApp> app = startReader();
    MainWindow* main = app->mainWindow();
    QComboBox* box = main->viewSettings()->sizeBox();
    QWidget* viewport = main->view()->viewport();
    main->view()->select(2000000, 2000000);  // somewhere in the middle of the text
    PaintWatcher watcher(viewport);
    int step = 0;
    for (auto _ : state) {
        const int size = 9 + std::abs((step++ % 34) - 17);
        QElapsedTimer timer;
        timer.start();
        watcher.reset();
        box->setCurrentIndex(box->findText(QString::number(size)));
        main->viewSettings()->applyChosenSize();
        watcher.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        QApplication::processEvents();  // whatever the change left queued
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontSizeChangeUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Start in an empty directory: no settings or bookmarks of an earlier run.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
