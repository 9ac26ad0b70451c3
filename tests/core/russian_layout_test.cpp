#include "core/russian_layout.h"

#include <gtest/gtest.h>

namespace kelvora {

// "ghbdtn" typed on a Latin keyboard is "привет" in the Russian layout; the
// punctuation keys give what the Russian layout puts on them.
TEST(RussianLayout, KeysTypeWhatTheRussianLayoutPlacesOnThem) {
    struct Case {
        unsigned keycode;  // X keycode of the PC key
        const char* key;   // its Latin label, for messages
        bool shift, caps;
        char32_t typed;
    };
    const Case cases[] = {
        {42, "g", false, false, U'п'}, {43, "h", false, false, U'р'}, {56, "b", false, false, U'и'},
        {40, "d", false, false, U'в'}, {28, "t", false, false, U'е'}, {57, "n", false, false, U'т'},
        {24, "q", false, false, U'й'}, {35, "]", false, false, U'ъ'}, {47, ";", false, false, U'ж'},
        {48, "'", false, false, U'э'}, {59, ",", false, false, U'б'}, {60, ".", false, false, U'ю'},
        {49, "`", false, false, U'ё'}, {61, "/", false, false, U'.'}, {61, "?", true, false, U','},
        {11, "@", true, false, U'"'},  {12, "#", true, false, U'№'}, {13, "$", true, false, U';'},
        {15, "^", true, false, U':'},  {16, "&", true, false, U'?'}, {51, "|", true, false, U'/'},
        {10, "1", false, false, U'1'}, {65, "space", false, false, U' '},
        {54, "C", true, false, U'С'},  {54, "c caps", false, true, U'С'}, {54, "C caps", true, true, U'с'},
        {49, "` caps", false, true, U'Ё'},
        {61, "/ caps", false, true, U'.'},  // Caps Lock leaves punctuation alone
        {11, "2 caps", false, true, U'2'},
        {9, "Escape", false, false, 0},    {23, "Tab", false, false, 0}, {36, "Return", false, false, 0},
        {94, "<>", false, false, 0},       {0, "none", false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(russianLayoutCharacter(c.keycode, c.shift, c.caps), c.typed) << c.key;
}

}  // namespace kelvora
