#pragma once
// The key symbol a key gives without Shift, as X11 and xkbcommon number and
// name it: the X grabs look keys up by the number, the desktop portal's
// triggers spell them by the name.
#include <Qt>
#include <cstdint>
#include <string>

namespace kelvora {

struct KeySymbol {
    std::uint32_t value = 0;  // 0: a key this program knows no symbol for
    std::string name;         // empty where it knows no name
};

KeySymbol keySymbolOf(Qt::Key key);

}  // namespace kelvora
