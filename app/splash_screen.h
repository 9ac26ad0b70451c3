#pragma once
#include <QWidget>

namespace kelvora {

// The window that covers the start: a picture over a caption. It hides and
// removes itself on the third tick of its one-second timer "Tm", whatever
// the reader does meanwhile.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

private:
    int ticks_ = 0;
};

}  // namespace kelvora
