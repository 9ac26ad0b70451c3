#pragma once
#include <QWidget>

namespace kelvora {

// The window that covers the start: a picture over a caption.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
};

}  // namespace kelvora
