#pragma once
// Watches a widget for its next paint, so window benchmarks can time work
// "until painted".
#include <QApplication>
#include <QEvent>
#include <QWidget>

class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintWatcher() override { widget_->removeEventFilter(this); }

    // Runs the event loop until the widget has painted since the last reset.
    void wait() {
        while (!painted_) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void reset() { painted_ = false; }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    QWidget* widget_;
    bool painted_ = false;
};
