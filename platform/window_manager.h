#pragma once

// Whether a window manager looks after the program's windows: it maximises, minimises and frames them, so the
// program leaves their size and place to it. Under a bare X server nobody does, and the program has to size a
// "maximised" window itself.

class QWindow;

namespace kelvora {

// True under X11 when a window manager that follows the extended window-manager hints runs (the root window's
// _NET_SUPPORTING_WM_CHECK names a window that carries the same property, pointing at itself); always true in a
// Wayland session, where the compositor is the window manager; false elsewhere (offscreen, minimal) and under a
// bare X server. Asked anew at each call: a window manager may start or end while the program runs.
bool windowManagerRuns();

// True while the window manager holds `window` minimised (iconic). Under X11 read from the window's WM_STATE on the
// server, which is current even where the toolkit's own state lags behind; elsewhere the toolkit's state.
bool minimisedByWindowManager(QWindow* window);

// Asks the window manager to leave `window` out of the task bar and the pager (and so, on most desktops, out of
// the Alt+Tab list): a tool window belongs to its main window's entry. Under X11 this adds
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, to the property of a window about to be mapped, or by
// a request to the window manager for a mapped one. Window managers drop the state when a window is withdrawn,
// so it is asked for at every show. Does nothing elsewhere.
void skipTaskBar(QWindow* window);

} // namespace kelvora
