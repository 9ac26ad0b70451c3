#pragma once
#include <QDialog>

#include "app/reader_state.h"

namespace kelvora {

// The list of found places; choosing one shows it in the text.
class FoundList : public QDialog {
    Q_OBJECT
public:
    explicit FoundList(ReaderState& state, QWidget* parent = nullptr);

private:
    ReaderState& state_;
};

}  // namespace kelvora
