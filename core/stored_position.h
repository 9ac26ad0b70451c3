#pragma once
// Positions read back from the settings and bookmark files were stored
// against the text of an earlier run and may come from a damaged or foreign
// file; they are brought into the text before use.
#include "core/scripture_text.h"

namespace kelvora {

// p brought into 0..textLength (the end of the text is a valid caret place).
constexpr TextPosition clampToText(TextPosition p, TextPosition textLength) {
    return p < 0 ? 0 : p > textLength ? textLength : p;
}

}  // namespace kelvora
