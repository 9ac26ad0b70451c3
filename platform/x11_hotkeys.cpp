#include "platform/x11_hotkeys.h"

#include "platform/key_symbols.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace kelvora {

namespace {

// Key symbols (X11/keysymdef.h) that this backend needs; spelled out to keep Xlib headers out.
constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kMetaR = 0xffe8;
constexpr xcb_keysym_t kSuperL = 0xffeb, kSuperR = 0xffec;
constexpr xcb_keysym_t kNumLock = 0xff7f, kScrollLock = 0xff14;

// The eight real modifier bits of a core key event's state. Bits above them carry mouse buttons and, for
// XKB-aware clients such as Qt's connection, the keyboard group; both must not take part in matching.
constexpr std::uint16_t kModifierBits = 0xff;

} // namespace

X11Hotkeys::X11Hotkeys(xcb_connection_t* connection) : connection_(connection)
{
    keySymbols_ = xcb_key_symbols_alloc(connection_);
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem; xcb_screen_next(&it))
        roots_.push_back(it.data->root);
    readModifierMapping();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Hotkeys::~X11Hotkeys()
{
    // The grabs belong to the connection; they go with it anyway, but the application may live on without us.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        unregisterAll();
    }
    if (keySymbols_)
        xcb_key_symbols_free(keySymbols_);
}

// Finds which of Mod1..Mod5 carry Alt, Meta/Super, NumLock and ScrollLock on this server; they differ between
// keyboard setups. The usual assignment serves where the mapping names no key for them.
void X11Hotkeys::readModifierMapping()
{
    altMask_ = XCB_MOD_MASK_1;
    metaMask_ = XCB_MOD_MASK_4;
    numLockMask_ = XCB_MOD_MASK_2;
    scrollLockMask_ = 0;

    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
    if (!reply)
        return;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    std::uint16_t alt = 0, meta = 0, numLock = 0, scrollLock = 0;
    for (int modifier = 3; modifier < 8; ++modifier) { // Mod1 .. Mod5
        const auto mask = std::uint16_t(1u << modifier);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(keySymbols_, keycode, column);
                if (sym == kAltL || sym == kAltR)
                    alt |= mask;
                else if (sym == kSuperL || sym == kSuperR || sym == kMetaL || sym == kMetaR)
                    meta |= mask;
                else if (sym == kNumLock)
                    numLock |= mask;
                else if (sym == kScrollLock)
                    scrollLock |= mask;
            }
        }
    }
    std::free(reply);
    // Some layouts put Meta on the Alt keys; Alt wins there, and Meta keeps its usual bit unless that is Alt's.
    if (alt)
        altMask_ = alt & -alt;
    if (meta & ~altMask_)
        metaMask_ = (meta & ~altMask_) & -(meta & ~altMask_);
    if (numLock)
        numLockMask_ = numLock & -numLock;
    scrollLockMask_ = scrollLock & -scrollLock;
    // A lock that shares a bit with a modifier we match on cannot be ignored.
    const std::uint16_t used = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask_ | metaMask_;
    numLockMask_ &= ~used;
    scrollLockMask_ &= ~used;
}

bool X11Hotkeys::toModifierMask(Qt::KeyboardModifiers modifiers, std::uint16_t& mask) const
{
    if (modifiers & ~(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
        return false;
    mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= altMask_;
    if (modifiers & Qt::MetaModifier)
        mask |= metaMask_;
    return true;
}

std::vector<std::uint8_t> X11Hotkeys::keycodesFor(Qt::Key key) const
{
    std::vector<std::uint8_t> result;
    const xcb_keysym_t sym = xcb_keysym_t(keySymbolOf(key).value);
    if (sym == 0 || !keySymbols_)
        return result;
    // Every key that carries the symbol in any group or level: with a second layout (e.g. Russian) active the
    // same physical key still sends the combination.
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(keySymbols_, sym)) {
        for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c)
            if (std::find(result.begin(), result.end(), *c) == result.end())
                result.push_back(*c);
        std::free(codes);
    }
    return result;
}

// Every combination of the lock modifiers: a passive grab matches the modifier state exactly, so a single grab
// would miss the combination pressed with NumLock or CapsLock on.
std::vector<std::uint16_t> X11Hotkeys::lockVariants() const
{
    std::vector<std::uint16_t> locks;
    for (std::uint16_t lock : {std::uint16_t(XCB_MOD_MASK_LOCK), numLockMask_, scrollLockMask_})
        if (lock && std::find(locks.begin(), locks.end(), lock) == locks.end())
            locks.push_back(lock);
    std::vector<std::uint16_t> variants;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i))
                mask |= locks[i];
        variants.push_back(mask);
    }
    return variants;
}

bool X11Hotkeys::registerHotkey(int id, QKeyCombination combination, const QString&)
{
    unregisterHotkey(id);

    Registration registration{id, combination, 0, {}, {}};
    if (!toModifierMask(combination.keyboardModifiers(), registration.modifiers))
        return false;
    registration.keycodes = keycodesFor(combination.key());
    if (registration.keycodes.empty())
        return false;
    // Grabbing the same key twice from one connection would silently replace the first grab, and releasing one
    // registration would then release the other; refuse the second one instead.
    for (const Registration& other : registrations_)
        if (other.modifiers == registration.modifiers &&
            std::find_first_of(other.keycodes.begin(), other.keycodes.end(), registration.keycodes.begin(),
                               registration.keycodes.end()) != other.keycodes.end())
            return false;

    // Send every grab first and collect the answers afterwards: one round trip instead of one per grab.
    struct Pending {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    std::vector<Pending> pending;
    for (std::uint32_t root : roots_)
        for (std::uint8_t keycode : registration.keycodes)
            for (std::uint16_t locks : lockVariants()) {
                const Grab grab{root, keycode, std::uint16_t(registration.modifiers | locks)};
                // owner_events = 0: the press is reported to the root window even when one of our own windows has
                // the focus, so it never doubles as an ordinary key press in that window.
                pending.push_back({grab, xcb_grab_key_checked(connection_, 0, root, grab.modifiers, keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
            }
    bool allGranted = true;
    for (Pending& p : pending) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, p.cookie)) {
            // BadAccess: another client holds this key with these modifiers. Not reported to the user; the
            // variants that were granted still work.
            allGranted = false;
            std::free(error);
        } else {
            registration.grabs.push_back(p.grab);
        }
    }
    xcb_flush(connection_);
    if (!allGranted && registration.grabs.empty())
        return false;
    registrations_.push_back(std::move(registration));
    return allGranted;
}

void X11Hotkeys::release(Registration& registration)
{
    for (const Grab& grab : registration.grabs)
        xcb_ungrab_key(connection_, grab.keycode, grab.root, grab.modifiers);
    registration.grabs.clear();
}

void X11Hotkeys::unregisterHotkey(int id)
{
    auto it = std::find_if(registrations_.begin(), registrations_.end(),
                           [id](const Registration& r) { return r.id == id; });
    if (it == registrations_.end())
        return;
    release(*it);
    registrations_.erase(it);
    xcb_flush(connection_);
}

void X11Hotkeys::unregisterAll()
{
    for (Registration& registration : registrations_)
        release(registration);
    registrations_.clear();
    xcb_flush(connection_);
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || registrations_.empty())
        return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = generic->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* event = reinterpret_cast<const xcb_key_press_event_t*>(generic);
    if (std::find(roots_.begin(), roots_.end(), event->event) == roots_.end())
        return false;

    const std::uint16_t locks = XCB_MOD_MASK_LOCK | numLockMask_ | scrollLockMask_;
    const std::uint16_t modifiers = event->state & kModifierBits & ~locks;
    for (const Registration& registration : registrations_) {
        if (registration.modifiers != modifiers ||
            std::find(registration.keycodes.begin(), registration.keycodes.end(), event->detail) ==
                registration.keycodes.end())
            continue;
        if (type == XCB_KEY_PRESS) {
            // Queued: the receiver may open dialogs or run a nested event loop, which must not happen inside the
            // native event dispatch.
            QMetaObject::invokeMethod(
                this, [this, id = registration.id, c = registration.combination] { emit activated(id, c); },
                Qt::QueuedConnection);
        }
        return true; // the release of our combination is ours too; Qt has no window for the root
    }
    return false;
}

} // namespace kelvora
