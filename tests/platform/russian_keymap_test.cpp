#include "platform/xkb_russian_keymap.h"

#include <gtest/gtest.h>

#include "core/russian_layout.h"

namespace kelvora {

// Keys named by their XKB keycode, as Wayland's key events carry them.
TEST(RussianKeymap, KeycodesTypeTheRussianLayout) {
    struct Case {
        unsigned keycode;
        const char* key;  // the Latin label, for messages
        bool shift, caps;
        char32_t typed;
    };
    const Case cases[] = {
        {24, "q", false, false, U'й'}, {24, "Q", true, false, U'Й'},  {47, ";", false, false, U'ж'},
        {34, "[", false, false, U'х'}, {54, "c", false, false, U'с'},  {40, "d", false, false, U'в'},
        {28, "t", false, false, U'е'}, {57, "n", false, false, U'т'},  {49, "`", false, false, U'ё'},
        {10, "1", false, false, U'1'}, {19, "0", false, false, U'0'},  {12, "#", true, false, U'№'},
        {61, "/", false, false, U'.'}, {61, "?", true, false, U','},   {65, "space", false, false, U' '},
        {54, "c caps", false, true, U'С'}, {54, "C caps", true, true, U'с'},
        {61, "/ caps", false, true, U'.'},  // Caps Lock leaves punctuation alone
        {11, "2 caps", false, true, U'2'},
        {9, "Escape", false, false, 0},    {23, "Tab", false, false, 0}, {36, "Return", false, false, 0},
        {22, "BackSpace", false, false, 0}, {0, "none", false, false, 0}, {100000, "beyond", false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xkb::russianKeymapCharacter(c.keycode, c.shift, c.caps), c.typed) << c.key;
}

// Wherever the program's own table of the layout (used on X11 keyboards
// without a Russian layout) places a character, the system's keyboard data
// types the same one, in every Shift and Caps Lock state.
TEST(RussianKeymap, AgreesWithTheProgramsOwnTable) {
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        for (int mods = 0; mods < 4; ++mods) {
            const bool shift = mods & 1, caps = mods & 2;
            const char32_t own = russianLayoutCharacter(keycode, shift, caps);
            if (own == 0) continue;
            EXPECT_EQ(xkb::russianKeymapCharacter(keycode, shift, caps), own)
                << "keycode " << keycode << " shift " << shift << " caps " << caps;
        }
    }
}

}  // namespace kelvora
