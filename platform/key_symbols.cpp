/*
 * Maps a Qt key to the number and name of the key symbol it gives without Shift. Letters, digits
 * and F-keys are computed from their position in Qt's ranges, a fixed table covers punctuation and
 * editing keys, and other printable ASCII keys get a number but no name.
 */
#include "platform/key_symbols.h"

#include <utility>

namespace kelvora {

KeySymbol keySymbolOf(Qt::Key key) {
    const int k = int(key);
    // Letters: the lower-case symbol, the one in the first column of the key.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        // Qt numbers Key_A to Key_Z in order, so Key_C gives 2 + 'a', which is 'c'; the value and
        // the one-character name are both that lower-case letter.
        const char lower = static_cast<char>(k - Qt::Key_A + 'a');
        return {static_cast<std::uint32_t>(lower), std::string(1, lower)};
    }
    // For digits, Qt's key code is the digit's ASCII code, so it serves as both the value and the
    // name.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return {static_cast<std::uint32_t>(k), std::string(1, static_cast<char>(k))};
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35) {
        std::string name(1, 'F');
        name += std::to_string(k - Qt::Key_F1 + 1);
        // F-keys take consecutive values counted up from F1's, and their names are built from the
        // index: Key_F5 gives F1's value plus 4 and the name "F5".
        return {0xffbe + static_cast<std::uint32_t>(k - Qt::Key_F1), std::move(name)};
    }
    static const struct {
        Qt::Key key;
        std::uint32_t value;
        const char* name;
    } named[] = {
        {Qt::Key_Space, 0x20, "space"},          {Qt::Key_Comma, 0x2c, "comma"},
        {Qt::Key_Period, 0x2e, "period"},        {Qt::Key_Minus, 0x2d, "minus"},
        {Qt::Key_Equal, 0x3d, "equal"},          {Qt::Key_Slash, 0x2f, "slash"},
        {Qt::Key_Semicolon, 0x3b, "semicolon"},  {Qt::Key_Apostrophe, 0x27, "apostrophe"},
        {Qt::Key_BracketLeft, 0x5b, "bracketleft"}, {Qt::Key_BracketRight, 0x5d, "bracketright"},
        {Qt::Key_Backslash, 0x5c, "backslash"},  {Qt::Key_QuoteLeft, 0x60, "grave"},
        {Qt::Key_Escape, 0xff1b, "Escape"},      {Qt::Key_Tab, 0xff09, "Tab"},
        {Qt::Key_Backspace, 0xff08, "BackSpace"}, {Qt::Key_Return, 0xff0d, "Return"},
        {Qt::Key_Enter, 0xff8d, "KP_Enter"},     {Qt::Key_Insert, 0xff63, "Insert"},
        {Qt::Key_Delete, 0xffff, "Delete"},      {Qt::Key_Pause, 0xff13, "Pause"},
        {Qt::Key_Print, 0xff61, "Print"},        {Qt::Key_Home, 0xff50, "Home"},
        {Qt::Key_End, 0xff57, "End"},            {Qt::Key_Left, 0xff51, "Left"},
        {Qt::Key_Up, 0xff52, "Up"},              {Qt::Key_Right, 0xff53, "Right"},
        {Qt::Key_Down, 0xff54, "Down"},          {Qt::Key_PageUp, 0xff55, "Page_Up"},
        {Qt::Key_PageDown, 0xff56, "Page_Down"},
    };
    // A linear search is enough for a table this small; the first matching entry wins.
    for (const auto& n : named)
        if (n.key == key) return {n.value, n.name};
    // Other printable ASCII: Qt's key code equals the Latin-1 key symbol.
    if (k >= 0x20 && k <= 0x7e) return {static_cast<std::uint32_t>(k), {}};
    // Value 0 and an empty name: callers take this as a key with no symbol.
    // PortalHotkeys::triggerFor then returns no trigger, and the same happens for the ASCII keys
    // above that have a number but no name.
    return {};
}

}  // namespace kelvora
