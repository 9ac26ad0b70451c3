/*
 * Reads XKB group names, the current group and the character of each key through Xlib, and
 * converts key symbols to Unicode. russianGroup and currentGroup return group indices that
 * characterOf accepts. Each call fetches fresh data from the server and frees it before returning,
 * so nothing is cached between calls. Without XKB support, stubs return -1 or 0.
 */
#include "platform/xkb_layouts.h"

#include <cstring>

#ifdef KELVORA_HAVE_XKB
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kelvora::xkb {

char32_t keysymToUnicode(unsigned long sym) {
    // Cyrillic key symbols 0x6a1..0x6ff (X11/keysymdef.h) in code order.
    static const char16_t cyrillic[] = {
        0x0452, 0x0453, 0x0451, 0x0454, 0x0455, 0x0456, 0x0457, 0x0458, 0x0459, 0x045a, 0x045b, 0x045c,
        0x0491, 0x045e, 0x045f, 0x2116, 0x0402, 0x0403, 0x0401, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408,
        0x0409, 0x040a, 0x040b, 0x040c, 0x0490, 0x040e, 0x040f, 0x044e, 0x0430, 0x0431, 0x0446, 0x0434,
        0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043a, 0x043b, 0x043c, 0x043d, 0x043e, 0x043f,
        0x044f, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044c, 0x044b, 0x0437, 0x0448, 0x044d,
        0x0449, 0x0447, 0x044a, 0x042e, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425,
        0x0418, 0x0419, 0x041a, 0x041b, 0x041c, 0x041d, 0x041e, 0x041f, 0x042f, 0x0420, 0x0421, 0x0422,
        0x0423, 0x0416, 0x0412, 0x042c, 0x042b, 0x0417, 0x0428, 0x042d, 0x0429, 0x0427, 0x042a,
    };
    // Each Cyrillic symbol indexes the table by its distance from 0x6a1. The assertion keeps the
    // table the same size as that whole range.
    static_assert(sizeof cyrillic / sizeof cyrillic[0] == 0x6ff - 0x6a1 + 1);
    // Latin-1 key symbols equal their code points; for example, 0x41 gives U+0041.
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) return static_cast<char32_t>(sym);
    if (sym >= 0x6a1 && sym <= 0x6ff) return cyrillic[sym - 0x6a1];
    // Direct Unicode symbols carry the code point plus 0x1000000; for example, 0x1000100 gives
    // U+0100.
    if (sym >= 0x1000100 && sym <= 0x110ffff) return static_cast<char32_t>(sym - 0x1000000);
    return 0;
}

#ifdef KELVORA_HAVE_XKB

int russianGroup(void* display) {
    auto* dpy = static_cast<Display*>(display);
    if (!dpy) return -1;
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return -1;
    int found = -1;
    if (XkbGetNames(dpy, XkbGroupNamesMask, desc) == Success && desc->names) {
        // The scan stops at the first match and covers at most XkbNumKbdGroups groups.
        for (int g = 0; g < XkbNumKbdGroups && found < 0; ++g) {
            Atom atom = desc->names->groups[g];
            if (atom == None) continue;
            if (char* name = XGetAtomName(dpy, atom)) {
                if (std::strncmp(name, "Russian", 7) == 0) found = g;
                XFree(name);
            }
        }
    }
    // Freeing with True releases the fetched names together with the description.
    XkbFreeKeyboard(desc, 0, True);
    return found;
}

int currentGroup(void* display) {
    auto* dpy = static_cast<Display*>(display);
    if (!dpy) return -1;
    XkbStateRec state;
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) return -1;
    return state.group;
}

char32_t characterOf(void* display, unsigned keycode, int group, unsigned modifiers) {
    auto* dpy = static_cast<Display*>(display);
    // Groups outside 0..3 and keycodes above 255 cannot appear in a core event, so they type
    // nothing.
    if (!dpy || group < 0 || group > 3 || keycode > 255) return 0;
    // The key map is fetched anew on each call and freed before returning.
    XkbDescPtr map = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (!map) return 0;
    // Only the eight modifier bits are kept, and the group goes into bits 13 and 14 as in a core
    // event state. For example, group 1 with Shift gives 0x2001.
    unsigned state = (modifiers & 0xff) | (static_cast<unsigned>(group) << 13);
    unsigned consumed = 0;
    KeySym sym = NoSymbol;
    char32_t result = 0;
    if (XkbTranslateKeyCode(map, static_cast<KeyCode>(keycode), state, &consumed, &sym)) {
        // Caps Lock that the key's type leaves alone still gives the capital.
        if ((state & LockMask) && !(consumed & LockMask)) {
            KeySym lower = NoSymbol, upper = NoSymbol;
            XConvertCase(sym, &lower, &upper);
            sym = upper;
        }
        result = keysymToUnicode(sym);
    }
    XkbFreeKeyboard(map, 0, True);
    return result;
}

#else

int russianGroup(void*) { return -1; }
int currentGroup(void*) { return -1; }
char32_t characterOf(void*, unsigned, int, unsigned) { return 0; }

#endif

}  // namespace kelvora::xkb
