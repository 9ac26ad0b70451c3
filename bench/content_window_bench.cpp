// The commentary window with the real content libraries: the largest document of plugins/content/documents.tsv
// opened from the book tree (double click, library loaded, stream read, text laid out) until the commentary view
// has painted; beside it the same bytes handed to the window directly, without the library. The program lies in a
// directory of its own with copies of the libraries. Needs an X server (DISPLAY) or runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>

#include "app/book_tree.h"
#include "app/commentary_window.h"
#include "app/main_window.h"
#include "app/reader_app.h"
#include "core/content_items.h"
#include "core/cp1251.h"
#include "paint_watcher.h"

using namespace kelvora;

namespace {

struct Largest {
    std::string label;  // Windows-1251, as the tree holds it
    QByteArray bytes;
};

// The largest file document of the table and its item's label.
Largest largestDocument() {
    QFile table(KELVORA_CONTENT_TABLE);
    Largest best;
    if (!table.open(QIODevice::ReadOnly)) return best;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (line.startsWith('#') || f.size() != 3 || f[2] == "-" || f[2].startsWith("source:")) continue;
        QFile doc(QString(KELVORA_CONTENT_DIR "/") + QString::fromUtf8(f[2]));
        if (!doc.open(QIODevice::ReadOnly) || doc.size() <= best.bytes.size()) continue;
        for (const ContentItem& item : contentItems())
            if (item.library == f[0].toStdString() && item.name == f[1].toStdString())
                best = {item.label, doc.readAll()};
    }
    return best;
}

struct Reader {
    QTemporaryDir dir;
    std::unique_ptr<ReaderApp> app;
    Reader() {
        QDir::setCurrent(dir.path());
        app = std::make_unique<ReaderApp>();
        app->start();
        QTest::qWaitForWindowExposed(app->mainWindow());
    }
    CommentaryWindow* window() { return app->state().tolkovForm; }
    // A real double click on the tree node with this label.
    void open(const std::string& label) {
        BookTree* tree = app->mainWindow()->tree();
        QTreeWidgetItem* item = tree->node(tree->findLabel(label));
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).topLeft() + QPoint(12, 8);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Something small in the window between two timed openings, so that each one replaces a text.
void showSomethingElse(Reader& r) {
    r.window()->readTolk("{\\rtf1 x\\par}");
    PaintWatcher w(r.window()->view()->viewport());
    w.wait();
}

// Times each run of `show` until the commentary view has painted; something small is shown before each run, untimed.
template <typename Show>
void timeUntilPainted(benchmark::State& state, Reader& r, Show show) {
    for (auto _ : state) {
        state.PauseTiming();
        showSomethingElse(r);
        PaintWatcher painted(r.window()->view()->viewport());
        state.ResumeTiming();
        show();
        painted.wait();
    }
}

void BM_OpenLargestDocumentUntilPainted(benchmark::State& state) {
    const Largest doc = largestDocument();
    Reader r;
    r.open(doc.label);  // the first opening shows the window
    QTest::qWaitForWindowExposed(r.window());
    timeUntilPainted(state, r, [&] { r.open(doc.label); });
    state.SetLabel(cp1251::toUtf8(doc.label) + ", " + std::to_string(doc.bytes.size()) + " bytes");
}
BENCHMARK(BM_OpenLargestDocumentUntilPainted)->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline: the same bytes given to the window directly, with no library and no tree.
void BM_ShowSameBytesUntilPainted(benchmark::State& state) {
    const Largest doc = largestDocument();
    Reader r;
    r.window()->readTolk(std::string_view(doc.bytes.constData(), size_t(doc.bytes.size())));
    QTest::qWaitForWindowExposed(r.window());
    timeUntilPainted(state, r, [&] {
        r.window()->readTolk(std::string_view(doc.bytes.constData(), size_t(doc.bytes.size())));
    });
}
BENCHMARK(BM_ShowSameBytesUntilPainted)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (largestDocument().bytes.isEmpty()) {
        std::fprintf(stderr, "no documents in %s\n", KELVORA_CONTENT_TABLE);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
