#pragma once
// The standard Russian keyboard layout as the system's keyboard data
// (libxkbcommon, layout "ru") defines it, by XKB keycode: what Russian typing
// uses where the display server offers no keyboard groups of its own to read
// (Wayland). Built without libxkbcommon, or without the keyboard data at run
// time, it answers "nothing" and the caller falls back to its own table.
#include <cstdint>

namespace kelvora::xkb {

// The printable character the key with this XKB keycode (the Linux input
// code plus 8: the Q key is 24) types in the Russian layout with Shift and
// Caps Lock as given: its Unicode code point, 0 when the key types no
// printable character there or the layout is not available.
char32_t russianKeymapCharacter(unsigned keycode, bool shift, bool capsLock);

}  // namespace kelvora::xkb
