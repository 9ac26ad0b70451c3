#include "app/goto_dialog.h"

namespace kelvora {

GotoDialog::GotoDialog(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("GotoForm");
    setWindowTitle(QString::fromUtf8("Перейти к ..."));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

}  // namespace kelvora
