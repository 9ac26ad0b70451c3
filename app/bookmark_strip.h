#pragma once
// The bookmark strip under the text view: one tab per bookmark. Unlike a
// plain tab bar it can stand with no tab selected (after start-up and after
// a deletion), and it tells a change of tab that the user made apart from
// one the program made.
#include <QTabBar>

namespace kelvora {

class BookmarkStrip : public QTabBar {
    Q_OBJECT
public:
    explicit BookmarkStrip(QWidget* parent = nullptr);

    // The selected tab, or -1 when none is.
    int selectedTab() const { return noneSelected_ ? -1 : currentIndex(); }
    // Selects a tab (-1: none) without it counting as the user's choice.
    void selectTab(int index);
    // Adds a tab at the right end; the selection stays as it was.
    void appendTab(const QString& caption);
    // Deletes a tab; afterwards no tab is selected.
    void deleteTab(int index);
    // Deletes every tab.
    void clearTabs();

signals:
    // The user chose another tab (by mouse or keys).
    void userChangedTab(int index);
    // A mouse button went down on the strip; sent after any change of tab
    // the press made.
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The wheel never changes the tab: a reader scrolling the text who lands
    // on the strip is not carried off to a bookmark.
    void wheelEvent(QWheelEvent* event) override;
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;

private:
    bool noneSelected_ = true;
    bool programmatic_ = false;
};

}  // namespace kelvora
