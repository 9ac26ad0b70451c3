#pragma once
// A second X client for tests, standing for another program on the desktop: it owns a window that can have the
// keyboard focus, sees the keys pressed there, and can grab keys on the root window as other programs do.

#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdlib>

namespace kelvora::test {

// A second X client, standing for another program on the desktop: it can own a focused window and grab keys.
class OtherClient {
public:
    OtherClient()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        symbols_ = xcb_key_symbols_alloc(connection_);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    bool ok() const { return !xcb_connection_has_error(connection_); }
    xcb_window_t window() const { return window_; }

    xcb_keycode_t keycode(xcb_keysym_t sym) const
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, sym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }

    // Creates a mapped window that listens to keys and gives it the keyboard focus.
    bool showFocusedWindow()
    {
        window_ = xcb_generate_id(connection_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, mask);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        if (!QTest::qWaitFor([&] { return isViewable(); }, 5000))
            return false;
        return takeFocus();
    }

    // Gives the keyboard focus back to the window, as a click on it would.
    bool takeFocus()
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return focus() == window_;
    }

    xcb_window_t focus()
    {
        auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t result = reply ? reply->focus : 0;
        std::free(reply);
        return result;
    }

    // Grabs `modifiers` + `keycode` on the root window; false when the server refuses it.
    bool grab(std::uint16_t modifiers, xcb_keycode_t keycode)
    {
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    // Waits for a press of `keycode` with Control held, on any of this client's windows.
    bool waitForControlPress(xcb_keycode_t keycode)
    {
        return QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                    const bool hit = (event->response_type & 0x7f) == XCB_KEY_PRESS && key->detail == keycode &&
                                     (key->state & XCB_MOD_MASK_CONTROL);
                    std::free(event);
                    if (hit)
                        return true;
                }
                return false;
            },
            5000);
    }

    // The modifier and lock state of the keyboard as the server reports it with the pointer.
    std::uint16_t modifierState()
    {
        auto* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
        const std::uint16_t state = reply ? reply->mask & 0xff : 0;
        std::free(reply);
        return state;
    }

private:
    bool isViewable()
    {
        auto* reply = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_),
                                                      nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
};

} // namespace kelvora::test
