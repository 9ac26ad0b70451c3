#include "app/bookmark_strip.h"

#include <QWheelEvent>

#include <QMouseEvent>
#include <QStyleOptionTab>

namespace kelvora {

BookmarkStrip::BookmarkStrip(QWidget* parent) : QTabBar(parent) {
    // A deleted tab leaves no tab selected; the tab bar's own choice of a
    // neighbour is overridden in deleteTab().
    setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (programmatic_ || index < 0) return;
        noneSelected_ = false;
        emit userChangedTab(index);
    });
}

void BookmarkStrip::selectTab(int index) {
    programmatic_ = true;
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
        noneSelected_ = false;
    } else {
        noneSelected_ = true;
    }
    programmatic_ = false;
    update();
}

void BookmarkStrip::appendTab(const QString& caption) {
    programmatic_ = true;
    const bool none = noneSelected_;
    addTab(caption);  // the first tab becomes the tab bar's current one
    noneSelected_ = none;
    programmatic_ = false;
    update();
}

void BookmarkStrip::deleteTab(int index) {
    programmatic_ = true;
    removeTab(index);
    noneSelected_ = true;
    programmatic_ = false;
    update();
}

void BookmarkStrip::clearTabs() {
    programmatic_ = true;
    while (count() > 0) removeTab(count() - 1);
    noneSelected_ = true;
    programmatic_ = false;
}

void BookmarkStrip::wheelEvent(QWheelEvent* event) { event->ignore(); }

void BookmarkStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int before = selectedTab();
    QTabBar::mousePressEvent(event);
    // A left press on the tab that the tab bar already held as current, while
    // none was selected, selects it: that is a change too.
    if (event->button() == Qt::LeftButton && noneSelected_) {
        const int at = tabAt(pos);
        if (at >= 0 && at == currentIndex() && at != before) {
            noneSelected_ = false;
            update();
            emit userChangedTab(at);
        }
    }
    emit mousePressed(event->button(), event->modifiers(), pos);
}

void BookmarkStrip::initStyleOption(QStyleOptionTab* option, int tabIndex) const {
    QTabBar::initStyleOption(option, tabIndex);
    if (noneSelected_) {
        option->state &= ~QStyle::State_Selected;
        option->selectedPosition = QStyleOptionTab::NotAdjacent;
    }
}

}  // namespace kelvora
