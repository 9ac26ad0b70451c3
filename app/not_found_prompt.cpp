#include "app/not_found_prompt.h"

namespace kelvora {

NotFoundPrompt::NotFoundPrompt(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("Confirm");
    setWindowTitle(QString::fromUtf8(""));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

}  // namespace kelvora
