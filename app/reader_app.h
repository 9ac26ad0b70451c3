#pragma once
// The running program: creates the splash and the six windows in order and
// owns the shared state.
#include <memory>

#include "app/reader_state.h"

namespace kelvora {

class SplashScreen;

class ReaderApp {
public:
    ReaderApp();
    ~ReaderApp();

    // Start-up up to the message loop: splash, title, windows, main window shown.
    void start();

    ReaderState& state() { return state_; }
    MainWindow* mainWindow() const { return state_.mainForm; }

private:
    ReaderState state_;
};

}  // namespace kelvora
