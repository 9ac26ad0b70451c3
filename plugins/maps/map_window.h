#pragma once
// The window of one map: the map view filling it, under the map's Russian title. It is a window of its own, not
// modal; it stands above the reader's window that owns it and is deleted when closed.
#include <QWidget>

#include "map_data.h"

namespace kelvora::maps {

class MapView;

class MapWindow : public QWidget {
    Q_OBJECT
public:
    MapWindow(const QString& mapName, MapData map, QWidget* owner);

    MapView* view() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MapView* view_ = nullptr;
};

// Shows the map "one", "two" or "three", or brings its window up when it is open already. `owner` is the native
// handle of the reader's window; when it is one of this process's windows the map window stands above it.
// Returns the map's window, or nullptr for an unknown name or when there is no QApplication to show it in.
MapWindow* showMap(const QString& mapName, quintptr owner);

}  // namespace kelvora::maps
