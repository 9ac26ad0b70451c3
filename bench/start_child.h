#pragma once
// What the two programs that the start-up runner starts in turn have in
// common: the moment of the first paint of the text view's viewport (on the
// system-wide monotonic clock, so the runner can take it against the moment
// it started the process), the peak memory once start-up has settled, and
// the interactions timed until the viewport has painted again. Each prints
// one line of key=value pairs.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "paint_watcher.h"

namespace startchild {

inline long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// CPU time of the whole process, all threads: on a shared machine it says
// what the program itself spent, whatever else the processors ran.
inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string k;
    long kb = 0;
    while (status >> k) {
        if (k == key) {
            status >> kb;
            break;
        }
    }
    return kb;
}

// Stamps the end of the first paint of a widget: the paint is done inside
// the filter, so the stamp follows it and nothing queued after it (such as
// work the paint itself starts) runs first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    bool done() const { return stamp_ != 0; }
    long long stamp() const { return stamp_; }
    double cpu() const { return cpu_; }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !stamp_) {
            widget_->removeEventFilter(this);
            watched->event(e);
            stamp_ = monotonicNs();
            cpu_ = cpuMs();
            return true;
        }
        return false;
    }

private:
    QWidget* widget_;
    long long stamp_ = 0;
    double cpu_ = 0;
};

inline void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One interaction, timed from the action until the viewport has painted.
struct Interaction {
    const char* name;
    std::function<void(int i)> prepare;  // untimed, before each round
    std::function<void(int i)> act;
};

// Runs the program's start-up to the first paint, lets it settle, then the
// interactions (when asked for with "interact"), and prints the line.
inline int run(int argc, char** argv, QWidget* viewport, const std::vector<Interaction>& interactions) {
    FirstPaint first(viewport);
    while (!first.done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("paint_ns=%lld start_cpu_ms=%.1f", first.stamp(), first.cpu());
    settle(800);  // the work that follows the first paint, and the X server
    std::printf(" hwm_kb=%ld rss_kb=%ld", statusKb("VmHWM:"), statusKb("VmRSS:"));
    const bool interact = argc > 1 && std::string(argv[1]) == "interact";
    if (interact) {
        PaintWatcher painted(viewport);
        for (const Interaction& it : interactions) {
            std::vector<double> ms, cpu;
            for (int i = 0; i < 8; ++i) {
                if (it.prepare) it.prepare(i);
                settle(60);
                painted.reset();
                QElapsedTimer t;
                t.start();
                const double cpuBefore = cpuMs();
                it.act(i);
                painted.wait();
                ms.push_back(t.nsecsElapsed() / 1e6);
                cpu.push_back(cpuMs() - cpuBefore);
            }
            std::printf(" %s_ms=%.2f %s_cpu_ms=%.2f", it.name, median(ms), it.name, median(cpu));
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace startchild
