/*
 * Answers window-manager questions for the platform layer. On X11 it works through Qt's own xcb
 * connection; elsewhere it goes by the platform name or Qt's window state. Every X11 path gets its
 * atoms from internAtom, which caches them for the whole process. x11Connection returns a
 * connection only on the xcb platform, so each public function falls back when it is null.
 * skipTaskBar either edits the property of an unmapped window or sends a client message for a
 * mapped one.
 */
#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef KELVORA_HAVE_X11
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#endif

namespace kelvora {

#ifdef KELVORA_HAVE_X11
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // Asked while the window is minimised, five times a second: an atom once
    // known is not asked for again (one connection a run). One nobody has
    // named yet is asked again, as it may come to exist.
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (auto it = known.find(std::string_view(name)); it != known.end())
        return it->second;
    // only_if_exists is 1, so an atom that no client has created comes back as none instead of
    // being created.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // A failed request gives a null reply, which counts as none.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        known.emplace(name, atom);
    return atom;
}

// The window that `window`'s check property names, or none.
xcb_window_t checkWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_WINDOW_NONE;
    // Only a 32-bit WINDOW property holding at least one value is read. A failed request or any
    // other type or format counts as none.
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

bool x11WindowManagerRuns(xcb_connection_t* connection)
{
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;  // no client ever named the property: nobody set it
    // Every screen's root is checked, and one live check window on any screen is enough.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t child = checkWindowOf(connection, it.data->root, check);
        // A stale property left by a window manager that ended names a window that no longer exists (or no longer
        // points at itself).
        if (child != XCB_WINDOW_NONE && checkWindowOf(connection, child, check) == child)
            return true;
    }
    return false;
}

xcb_connection_t* x11Connection()
{
    // Only the xcb platform has an X connection; on every other platform this returns null.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

bool windowManagerRuns()
{
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
    // Any platform name beginning with wayland counts.
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef KELVORA_HAVE_X11
    if (xcb_connection_t* connection = x11Connection())
        return x11WindowManagerRuns(connection);
#endif
    // Without X11 support, or on a platform that is neither xcb nor Wayland, the answer is false.
    return false;
}

bool minimisedByWindowManager(QWindow* window)
{
    if (!window)
        return false;
#ifdef KELVORA_HAVE_X11
    if (xcb_connection_t* connection = x11Connection()) {
        const xcb_atom_t wmState = internAtom(connection, "WM_STATE");
        // The type of WM_STATE is WM_STATE itself, so wmState is passed both as the property and
        // as the type. Two 32-bit words are asked for, and the first one holds the state.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), wmState, wmState, 0, 2),
            nullptr);
        // The ICCCM WM_STATE encoding gives IconicState the value 3.
        constexpr uint32_t kIconicState = 3;
        const bool iconic = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 &&
                            *static_cast<const uint32_t*>(xcb_get_property_value(reply)) == kIconicState;
        std::free(reply);
        return iconic;
    }
#endif
    // Without an X connection, Qt's own window state decides.
    return window->windowStates().testFlag(Qt::WindowMinimized);
}

void skipTaskBar(QWindow* window)
{
#ifdef KELVORA_HAVE_X11
    // A null window or a platform other than X11 leaves nothing to do.
    xcb_connection_t* connection = window ? x11Connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skips[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
    // A failed attributes request counts as unmapped, so the property path is taken.
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (!mapped) {
        // Qt merges its own states into what the property holds when it maps the window.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        std::vector<xcb_atom_t> atoms;
        if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The value length is in bytes, so dividing by 4 gives the number of atoms; for
            // example, 12 bytes hold three atoms.
            atoms.assign(held, held + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        // Each skip atom is added only when it is missing. If the property already holds
        // SKIP_TASKBAR, only SKIP_PAGER is appended, so repeated shows do not grow the list.
        for (xcb_atom_t skip : skips)
            if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end())
                atoms.push_back(skip);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        // _NET_WM_STATE request: add (1) both states, from a normal application (source 1).
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1;
        message.data.data32[1] = skips[0];
        message.data.data32[2] = skips[1];
        message.data.data32[3] = 1;
        // The extended hints require such messages to go to the root window with the substructure
        // masks; the first screen's root is used.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    // No reply is awaited, so the flush is what sends the requests to the server now.
    xcb_flush(connection);
#else
    (void)window;
#endif
}

} // namespace kelvora
