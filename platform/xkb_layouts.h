#pragma once
// The keyboard groups (layouts) of an X display through the XKB extension,
// kept apart from Qt because the X headers define names Qt also uses.
// Every function takes the Xlib Display of the program's connection and
// answers "nothing" (-1, 0) when XKB is not available.
#include <cstdint>

namespace kelvora::xkb {

// Index (0..3) of the first group whose name begins with "Russian", -1 if none.
int russianGroup(void* display);
// The group the keyboard is in now, -1 if unknown.
int currentGroup(void* display);
// The character that the key with this keycode types in the given group
// with the modifiers of a core key event state (Shift, Lock, Mod1..5): its
// Unicode code point, 0 when the key types no character there.
char32_t characterOf(void* display, unsigned keycode, int group, unsigned modifiers);

// Unicode code point of an X key symbol: Latin-1, Cyrillic and the direct
// Unicode symbols; 0 for the others.
char32_t keysymToUnicode(unsigned long keysym);

}  // namespace kelvora::xkb
