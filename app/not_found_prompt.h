#pragma once
#include <QDialog>

#include "app/reader_state.h"

namespace kelvora {

// The prompt shown when a search finds nothing.
class NotFoundPrompt : public QDialog {
    Q_OBJECT
public:
    explicit NotFoundPrompt(ReaderState& state, QWidget* parent = nullptr);

private:
    ReaderState& state_;
};

}  // namespace kelvora
