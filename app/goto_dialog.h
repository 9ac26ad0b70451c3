#pragma once
#include <QDialog>

#include "app/reader_state.h"

namespace kelvora {

// The go-to dialog: book, chapter and verse from three lists.
class GotoDialog : public QDialog {
    Q_OBJECT
public:
    explicit GotoDialog(ReaderState& state, QWidget* parent = nullptr);

private:
    ReaderState& state_;
};

}  // namespace kelvora
