#pragma once
#include <QDialog>

#include "app/reader_state.h"

namespace kelvora {

// The find dialog: what to search for, case, and the range of books.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(ReaderState& state, QWidget* parent = nullptr);

private:
    ReaderState& state_;
};

}  // namespace kelvora
