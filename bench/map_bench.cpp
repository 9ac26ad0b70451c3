// The map library: a map window from the reader's call until it is painted, beside a plain window of the same
// size shown and painted in the same run (the baseline), and a repaint after a zoom step. Loads the real
// Palestina.DLL from the program's build folder through the reader's loader. Needs an X server (DISPLAY).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "paint_watcher.h"
#include "platform/content_loader.h"

namespace {

const char* const kMaps[] = {"one", "two", "three"};

QWidget* findMapWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MapWindow") && w->property("mapName").toString() == QLatin1String(name))
            return w;
    return nullptr;
}

QWidget* owner() {
    static QWidget* window = [] {
        auto* w = new QWidget;
        w->resize(200, 100);
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return window;
}

void closeAndDelete(QWidget* window) {
    delete window;
    QApplication::processEvents();
}

void BM_MapWindowUntilPainted(benchmark::State& state) {
    const char* name = kMaps[state.range(0)];
    const kelvora::content::ContentLibraries libraries(KELVORA_PROGRAM_DIR);
    QSize size;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (libraries.showMap("Palestina.DLL", name, owner()->winId()) != kelvora::content::MapStatus::Shown) {
            state.SkipWithError("Palestina.DLL cannot be loaded");
            return;
        }
        QWidget* window = findMapWindow(name);
        auto* view = window->findChild<QWidget*>(QStringLiteral("MapView"));
        PaintWatcher(view).wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        size = window->size();
        closeAndDelete(window);
    }
    state.SetLabel(std::string(name) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
}
BENCHMARK(BM_MapWindowUntilPainted)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline: an empty window of a map window's size, shown until painted.
void BM_PlainWindowUntilPainted(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* window = new QWidget(owner(), Qt::Window);
        window->resize(640, 860);
        window->show();
        PaintWatcher(window).wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        closeAndDelete(window);
    }
}
BENCHMARK(BM_PlainWindowUntilPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One step of zooming in (the key +) until repainted, on the crowded map of the Gospels.
void BM_MapZoomStepRepaint(benchmark::State& state) {
    const kelvora::content::ContentLibraries libraries(KELVORA_PROGRAM_DIR);
    libraries.showMap("Palestina.DLL", "two", owner()->winId());
    QWidget* window = findMapWindow("two");
    auto* view = window->findChild<QWidget*>(QStringLiteral("MapView"));
    {
        PaintWatcher watcher(view);
        watcher.wait();
        int step = 0;
        for (auto _ : state) {
            watcher.reset();
            QKeyEvent press(QEvent::KeyPress, step++ % 10 < 5 ? Qt::Key_Plus : Qt::Key_Minus, Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            watcher.wait();
        }
    }
    closeAndDelete(window);
}
BENCHMARK(BM_MapZoomStepRepaint)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
