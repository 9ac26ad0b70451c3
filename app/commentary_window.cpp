#include "app/commentary_window.h"

namespace kelvora {

CommentaryWindow::CommentaryWindow(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("TolkovForm");
    setWindowTitle(QString::fromUtf8(""));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

}  // namespace kelvora
