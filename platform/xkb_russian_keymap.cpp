/*
 * Gives the character that a keycode types in the standard Russian layout through libxkbcommon,
 * whatever the server's own keymap is. The keymap is compiled once, on the first call, into a
 * function-local static. Each call then sets Shift and Caps Lock on the one shared state object
 * and reads the key's UTF-32 value.
 */
#include "platform/xkb_russian_keymap.h"

#ifdef KELVORA_HAVE_XKBCOMMON
#include <xkbcommon/xkbcommon.h>
#endif

namespace kelvora::xkb {

#ifdef KELVORA_HAVE_XKBCOMMON

namespace {

// The Russian keymap and a state to read it with, compiled once on first use.
class RussianKeymap {
public:
    RussianKeymap() {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context_) return;
        // evdev rules with the pc105 model and the ru layout, leaving variant and options empty.
        const xkb_rule_names names{"evdev", "pc105", "ru", "", ""};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap_) return;
        state_ = xkb_state_new(keymap_);
        shift_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
        lock_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
    }
    ~RussianKeymap() {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    RussianKeymap(const RussianKeymap&) = delete;
    RussianKeymap& operator=(const RussianKeymap&) = delete;

    char32_t character(unsigned keycode, bool shift, bool capsLock) {
        // If any step of the constructor failed, state_ stays null and every key gives 0.
        if (!state_ || !xkb_keycode_is_legal_ext(keycode)) return 0;
        const xkb_mod_mask_t depressed = shift && shift_ != XKB_MOD_INVALID ? 1u << shift_ : 0;
        const xkb_mod_mask_t locked = capsLock && lock_ != XKB_MOD_INVALID ? 1u << lock_ : 0;
        // The mask replaces the whole modifier state on each call, so nothing carries over from
        // the previous key.
        xkb_state_update_mask(state_, depressed, 0, locked, 0, 0, 0);
        // Caps Lock's capitals are applied here, where the key's type leaves them to it.
        const char32_t ch = xkb_state_key_get_utf32(state_, keycode);
        // Control characters and DEL count as no character; for example, a key that gives 0x0d
        // returns 0.
        return ch < 0x20 || ch == 0x7f ? 0 : ch;
    }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_mod_index_t shift_ = XKB_MOD_INVALID;
    xkb_mod_index_t lock_ = XKB_MOD_INVALID;
};

}  // namespace

char32_t russianKeymapCharacter(unsigned keycode, bool shift, bool capsLock) {
    static RussianKeymap keymap;
    return keymap.character(keycode, shift, capsLock);
}

#else

char32_t russianKeymapCharacter(unsigned, bool, bool) { return 0; }

#endif

}  // namespace kelvora::xkb
