#pragma once
#include <QDialog>

#include "app/reader_state.h"

namespace kelvora {

// The window that shows a commentary or supplement from a content library.
class CommentaryWindow : public QDialog {
    Q_OBJECT
public:
    explicit CommentaryWindow(ReaderState& state, QWidget* parent = nullptr);

private:
    ReaderState& state_;
};

}  // namespace kelvora
