#pragma once
// The standard Russian keyboard layout (ЙЦУКЕН) by physical key, for
// keyboards that have no Russian layout configured: the character a key
// types there, with or without Shift and Caps Lock.
#include <cstdint>

namespace kelvora {

// Keys are named by their X keycode on a PC keyboard (the Linux input code
// plus 8: the Q key is 24). Answers 0 for a key that has no place in the
// table (space and the digits of the number row are in it).
// Caps Lock acts on letters only, as in the layout itself.
char32_t russianLayoutCharacter(unsigned keycode, bool shift, bool capsLock);

}  // namespace kelvora
