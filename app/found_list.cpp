#include "app/found_list.h"

namespace kelvora {

FoundList::FoundList(ReaderState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("ListForm");
    setWindowTitle(QString::fromUtf8(""));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
}

}  // namespace kelvora
