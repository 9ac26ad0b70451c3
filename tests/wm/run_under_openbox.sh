#!/usr/bin/env bash
# Runs a program on a private X server under the openbox window manager,
# optionally with a notification-area host, and cleans up after it.
#   run_under_openbox.sh [--tray] [--panel] PROGRAM [ARGS...]
# --tray starts trayer (a notification area at the top right), --panel tint2
# (a task bar of 30 pixels at the bottom, without a notification area of its
# own, so that --tray alone decides whether there is one). The program gets
# at most KELVORA_WM_TIMEOUT seconds (default 100).
set -uo pipefail
tray=0 panel=0
while [ $# -gt 0 ]; do
  case "$1" in
    --tray) tray=1; shift ;;
    --panel) panel=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--tray] [--panel] PROGRAM [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Bounded wait for a condition, in tenths of a second.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# A free display, chosen by the server itself (-displayfd), so that tests
# started side by side never meet on one display.
display=""
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display_known() { [ -s "$work/display" ] && xdpyinfo -display ":$(head -n1 "$work/display")"; }
wait_for 100 display_known && display=":$(head -n1 "$work/display")"
[ -n "$display" ] || { echo "no X server could be started" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=$display QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

# openbox with its own configuration directory, not the user's.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
wm_runs() {
  local child
  child=$(xprop -root _NET_SUPPORTING_WM_CHECK | grep -o '0x[0-9a-f]*') || return 1
  xprop -id "$child" _NET_WM_NAME | grep -q '"'
}
# A second try when a loaded machine lets the first one fail.
for attempt in 1 2 3; do
  openbox >"$work/openbox.log" 2>&1 &
  pid=$!
  if wait_for 100 wm_runs; then pids+=("$pid"); break; fi
  kill "$pid" 2>/dev/null
  [ "$attempt" = 3 ] && { echo "openbox did not start on $display" >&2; cat "$work/openbox.log" >&2; exit 1; }
  sleep 1
done

if [ "$panel" = 1 ]; then
  command -v tint2 >/dev/null || { echo "tint2 is not installed" >&2; exit 1; }
  cat >"$work/tint2rc" <<'RC'
panel_items = TC
panel_position = bottom center horizontal
panel_size = 100% 30
panel_background_id = 0
taskbar_mode = single_desktop
task_text = 1
task_icon = 1
time1_format = %H:%M
RC
  tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
  pids+=($!)
  panel_up() { xprop -root _NET_WORKAREA | grep -q ', 994'; }
  wait_for 100 panel_up || echo "the panel did not reserve its strip" >&2
fi

if [ "$tray" = 1 ]; then
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
    >"$work/trayer.log" 2>&1 &
  pids+=($!)
  # The program itself waits for the notification area to be offered.
  trayer_up() { [ -n "$(xdotool search --classname trayer 2>/dev/null)" ]; }
  wait_for 100 trayer_up || { echo "trayer did not start" >&2; cat "$work/trayer.log" >&2; exit 1; }
fi

timeout --kill-after=5 "${KELVORA_WM_TIMEOUT:-100}" "$@"
