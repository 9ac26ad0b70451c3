#include "app/find_dialog.h"

namespace kelvora {

FindDialog::FindDialog(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("FindForm");
    setWindowTitle(QString::fromUtf8("Поиск"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

}  // namespace kelvora
