/*
 * Finds the character for an X keycode by a linear search of a fixed table of key places; a letter
 * key's case follows Shift exclusive-or Caps Lock, any other key follows Shift alone, and a
 * keycode with no table entry gives 0.
 */
#include "core/russian_layout.h"

#include <iterator>

namespace kelvora {
namespace {

struct KeyPlace {
    unsigned keycode;
    char32_t plain;
    char32_t shifted;
};

// The number row, the three letter rows and the backslash key as the
// Russian layout places them.
constexpr KeyPlace kLayout[] = {
    {49, U'ё', U'Ё'},
    {10, U'1', U'!'}, {11, U'2', U'"'}, {12, U'3', U'№'}, {13, U'4', U';'}, {14, U'5', U'%'},
    {15, U'6', U':'}, {16, U'7', U'?'}, {17, U'8', U'*'}, {18, U'9', U'('}, {19, U'0', U')'},
    {20, U'-', U'_'}, {21, U'=', U'+'},
    {24, U'й', U'Й'}, {25, U'ц', U'Ц'}, {26, U'у', U'У'}, {27, U'к', U'К'}, {28, U'е', U'Е'},
    {29, U'н', U'Н'}, {30, U'г', U'Г'}, {31, U'ш', U'Ш'}, {32, U'щ', U'Щ'}, {33, U'з', U'З'},
    {34, U'х', U'Х'}, {35, U'ъ', U'Ъ'},
    {38, U'ф', U'Ф'}, {39, U'ы', U'Ы'}, {40, U'в', U'В'}, {41, U'а', U'А'}, {42, U'п', U'П'},
    {43, U'р', U'Р'}, {44, U'о', U'О'}, {45, U'л', U'Л'}, {46, U'д', U'Д'}, {47, U'ж', U'Ж'},
    {48, U'э', U'Э'},
    {51, U'\\', U'/'},
    {52, U'я', U'Я'}, {53, U'ч', U'Ч'}, {54, U'с', U'С'}, {55, U'м', U'М'}, {56, U'и', U'И'},
    {57, U'т', U'Т'}, {58, U'ь', U'Ь'}, {59, U'б', U'Б'}, {60, U'ю', U'Ю'}, {61, U'.', U','},
    {65, U' ', U' '},
};

// Lower-case а..я form one contiguous code point run, and ё lies outside it, so it is tested on
// its own; upper-case letters never reach this test.
bool isLetter(char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; }

}  // namespace

char32_t russianLayoutCharacter(unsigned keycode, bool shift, bool capsLock) {
    for (const KeyPlace& key : kLayout) {
        if (key.keycode != keycode) continue;
        // Example: keycode 24 with both Shift and Caps Lock gives plain й, while keycode 10 with
        // Caps Lock alone still gives 1.
        const bool upper = isLetter(key.plain) ? shift != capsLock : shift;
        return upper ? key.shifted : key.plain;
    }
    return 0;
}

}  // namespace kelvora
