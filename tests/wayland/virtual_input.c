/* A keyboard and a mouse for tests under a Wayland compositor without input
 * devices: it joins the seat as a virtual keyboard with the keymap of a
 * physical PC keyboard in a given layout and as a virtual pointer, and sends
 * what its arguments say, in order:
 *
 *   virtual_input [--layout us] [--variant NAME] [--size 1280x1024] ACTION...
 *     type=TEXT     presses the keys that type TEXT in the layout (Shift where needed)
 *     key=ctrl+f    presses a key with modifiers (ctrl, alt, shift, super; keys by
 *                   their XKB names: f, Return, Escape, Down)
 *     click=X,Y     left click at X,Y of the output (of the given size)
 *     wait=MS       waits
 *
 * Keys arrive with the keycodes of the physical keys (Q is 24), as from a
 * real keyboard. Exits 0 when every action was sent, 2 on bad arguments,
 * 1 when the compositor lacks the virtual keyboard or pointer. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

struct globals {
    struct wl_seat* seat;
    struct zwp_virtual_keyboard_manager_v1* keyboards;
    struct zwlr_virtual_pointer_manager_v1* pointers;
};

static void global_added(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version) {
    (void)version;
    struct globals* g = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->pointers = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

struct input {
    struct wl_display* display;
    struct xkb_keymap* keymap;
    struct zwp_virtual_keyboard_v1* keyboard;
    struct zwlr_virtual_pointer_v1* pointer;
    unsigned width, height;
};

/* The keycode and shift level (0 or 1) of the first key of the first layout
 * that gives this key symbol; 0 when none does. */
static xkb_keycode_t find_key(struct xkb_keymap* keymap, xkb_keysym_t sym, int* level) {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        for (int l = 0; l < 2; ++l) {
            const xkb_keysym_t* syms = NULL;
            int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, (xkb_level_index_t)l, &syms);
            if (n == 1 && syms[0] == sym) {
                *level = l;
                return code;
            }
        }
    }
    return 0;
}

static uint32_t mod_mask(struct xkb_keymap* keymap, const char* name) {
    xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

/* Presses and releases the key with the modifiers held, each modifier's own
 * key pressed before and released after it, as a hand does. */
static void press(struct input* in, xkb_keycode_t code, uint32_t mods, const xkb_keycode_t* mod_keys, int n_mod_keys) {
    for (int i = 0; i < n_mod_keys; ++i)
        zwp_virtual_keyboard_v1_key(in->keyboard, now_ms(), mod_keys[i] - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_modifiers(in->keyboard, mods, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(in->keyboard, now_ms(), code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(in->display);
    pause_ms(15);
    zwp_virtual_keyboard_v1_key(in->keyboard, now_ms(), code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
    for (int i = n_mod_keys - 1; i >= 0; --i)
        zwp_virtual_keyboard_v1_key(in->keyboard, now_ms(), mod_keys[i] - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(in->keyboard, 0, 0, 0, 0);
    wl_display_roundtrip(in->display);
    pause_ms(15);
}

static int type_text(struct input* in, const char* text) {
    int level = 0;
    const xkb_keycode_t shift_key = find_key(in->keymap, XKB_KEY_Shift_L, &level);
    for (const char* p = text; *p;) {
        /* UTF-8 to a code point */
        unsigned char c = (unsigned char)*p;
        uint32_t cp = c;
        int len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        if (len > 1) cp = c & (0xff >> (len + 1));
        for (int i = 1; i < len; ++i) {
            if (!p[i]) return 0;
            cp = (cp << 6) | ((unsigned char)p[i] & 0x3f);
        }
        p += len;
        xkb_keycode_t code = find_key(in->keymap, xkb_utf32_to_keysym(cp), &level);
        if (!code) {
            fprintf(stderr, "virtual_input: U+%04X is not on the keyboard\n", cp);
            return 0;
        }
        if (level == 1)
            press(in, code, mod_mask(in->keymap, XKB_MOD_NAME_SHIFT), &shift_key, 1);
        else
            press(in, code, 0, NULL, 0);
    }
    return 1;
}

static int press_combination(struct input* in, const char* combination) {
    static const struct {
        const char* name;
        const char* mod;
        xkb_keysym_t key;
    } modifiers[] = {
        {"ctrl", XKB_MOD_NAME_CTRL, XKB_KEY_Control_L},
        {"alt", XKB_MOD_NAME_ALT, XKB_KEY_Alt_L},
        {"shift", XKB_MOD_NAME_SHIFT, XKB_KEY_Shift_L},
        {"super", XKB_MOD_NAME_LOGO, XKB_KEY_Super_L},
    };
    char buffer[128];
    snprintf(buffer, sizeof buffer, "%s", combination);
    uint32_t mods = 0;
    xkb_keycode_t mod_keys[4];
    int n_mod_keys = 0, level = 0;
    char* part = buffer;
    for (char* plus; (plus = strchr(part, '+')) != NULL; part = plus + 1) {
        *plus = '\0';
        size_t i = 0;
        while (i < sizeof modifiers / sizeof modifiers[0] && strcmp(modifiers[i].name, part) != 0) ++i;
        if (i == sizeof modifiers / sizeof modifiers[0] || n_mod_keys == 4) {
            fprintf(stderr, "virtual_input: unknown modifier %s\n", part);
            return 0;
        }
        mods |= mod_mask(in->keymap, modifiers[i].mod);
        mod_keys[n_mod_keys++] = find_key(in->keymap, modifiers[i].key, &level);
    }
    xkb_keycode_t code = find_key(in->keymap, xkb_keysym_from_name(part, XKB_KEYSYM_CASE_INSENSITIVE), &level);
    if (!code) {
        fprintf(stderr, "virtual_input: unknown key %s\n", part);
        return 0;
    }
    press(in, code, mods, mod_keys, n_mod_keys);
    return 1;
}

static int click(struct input* in, const char* at) {
    unsigned x = 0, y = 0;
    if (sscanf(at, "%u,%u", &x, &y) != 2 || x >= in->width || y >= in->height) {
        fprintf(stderr, "virtual_input: bad position %s\n", at);
        return 0;
    }
    zwlr_virtual_pointer_v1_motion_absolute(in->pointer, now_ms(), x, y, in->width, in->height);
    zwlr_virtual_pointer_v1_frame(in->pointer);
    wl_display_roundtrip(in->display);
    pause_ms(30);
    zwlr_virtual_pointer_v1_button(in->pointer, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(in->pointer);
    wl_display_roundtrip(in->display);
    pause_ms(30);
    zwlr_virtual_pointer_v1_button(in->pointer, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(in->pointer);
    wl_display_roundtrip(in->display);
    return 1;
}

/* Hands the keymap to the compositor through a memory file, as a keyboard does. */
static int send_keymap(struct input* in) {
    char* text = xkb_keymap_get_as_string(in->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text) return 0;
    const size_t size = strlen(text) + 1;
    int fd = memfd_create("virtual-keymap", MFD_CLOEXEC);
    int ok = fd >= 0 && write(fd, text, size) == (ssize_t)size;
    if (ok) zwp_virtual_keyboard_v1_keymap(in->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    if (fd >= 0) close(fd);
    free(text);
    return ok;
}

int main(int argc, char** argv) {
    const char* layout = "us";
    const char* variant = "";
    struct input in = {0};
    in.width = 1280;
    in.height = 1024;
    int first = 1;
    for (; first + 1 < argc && strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (strcmp(argv[first], "--layout") == 0)
            layout = argv[first + 1];
        else if (strcmp(argv[first], "--variant") == 0)
            variant = argv[first + 1];
        else if (strcmp(argv[first], "--size") != 0 || sscanf(argv[first + 1], "%ux%u", &in.width, &in.height) != 2)
            break;
    }
    if (first >= argc || strncmp(argv[first], "--", 2) == 0) {
        fprintf(stderr, "usage: virtual_input [--layout us] [--variant NAME] [--size 1280x1024] "
                        "type=TEXT|key=ctrl+f|click=X,Y|wait=MS...\n");
        return 2;
    }

    in.display = wl_display_connect(NULL);
    if (!in.display) {
        fprintf(stderr, "virtual_input: no Wayland display\n");
        return 1;
    }
    struct globals g = {0};
    struct wl_registry* registry = wl_display_get_registry(in.display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    wl_display_roundtrip(in.display);
    if (!g.seat || !g.keyboards || !g.pointers) {
        fprintf(stderr, "virtual_input: the compositor has no seat, virtual keyboard or virtual pointer\n");
        return 1;
    }

    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {"evdev", "pc105", layout, variant, ""};
    in.keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (!in.keymap) {
        fprintf(stderr, "virtual_input: no keymap for layout %s(%s)\n", layout, variant);
        return 2;
    }
    in.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
    in.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    if (!send_keymap(&in)) return 1;
    wl_display_roundtrip(in.display);
    /* The compositor hands the new keyboard's keymap to the focused client on
     * its first key, which that client may take for the switch only: a Shift
     * tap goes first, so no key of the actions is lost. */
    int level = 0;
    const xkb_keycode_t shift_key = find_key(in.keymap, XKB_KEY_Shift_L, &level);
    press(&in, shift_key, 0, NULL, 0);
    pause_ms(100);

    int ok = 1;
    for (int i = first; i < argc && ok; ++i) {
        const char* a = argv[i];
        if (strncmp(a, "type=", 5) == 0)
            ok = type_text(&in, a + 5);
        else if (strncmp(a, "key=", 4) == 0)
            ok = press_combination(&in, a + 4);
        else if (strncmp(a, "click=", 6) == 0)
            ok = click(&in, a + 6);
        else if (strncmp(a, "wait=", 5) == 0)
            pause_ms(atol(a + 5));
        else {
            fprintf(stderr, "virtual_input: unknown action %s\n", a);
            ok = 0;
        }
    }
    zwp_virtual_keyboard_v1_destroy(in.keyboard);
    zwlr_virtual_pointer_v1_destroy(in.pointer);
    wl_display_roundtrip(in.display);
    wl_display_disconnect(in.display);
    xkb_keymap_unref(in.keymap);
    xkb_context_unref(context);
    return ok ? 0 : 2;
}
