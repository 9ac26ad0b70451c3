#!/usr/bin/env bash
# The reader natively on Wayland: a headless sway (no GPU, no input devices,
# XWayland enabled) with a configuration of its own, run as an unprivileged
# user (uid 65534 when started as root) with a private runtime folder, and the
# reader in it with QT_QPA_PLATFORM=wayland. Keys and clicks come from the
# test's own virtual keyboard (a US PC keyboard) and pointer.
#   sway_session.sh KELVORA VIRTUAL_INPUT KELVORA_CLI PART [SCREENSHOT.png]
# PART "native": the window is a Wayland one with the application id, the start
# prints nothing (natively and through XWayland, where a notification-area host
# started later gets the icon), "cdtn" typed into the search field (opened from the toolbar)
# searches «свет», the found list floats instead of being tiled, and a Russian
# layout of the user's own types unchanged.
# PART "commands": Ctrl+F, Ctrl+G and Ctrl+Alt+C act inside the window, and the
# minimise command (Ctrl+O) leaves the window on screen, as there is no
# notification area.
set -euo pipefail
kelvora=$(realpath "$1") input=$(realpath "$2") cli=$(realpath "$3") part=$4 shot=${5:-}
fail() { echo "FAIL ($part): $*"; [ -s "${tmp:-/nonexistent}/reader.log" ] && { echo "--- reader:"; cat "$tmp/reader.log"; }; exit 1; }
for tool in sway swaymsg python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

tmp=$(mktemp -d /tmp/kelvora-wayland.XXXXXX)
sway_pid= reader_pid= x11_reader_pid= trayer_pid=
stop() {  # a process by its id: TERM, then KILL after a bounded wait
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
}
cleanup() { for pid in "$trayer_pid" "$x11_reader_pid" "$reader_pid" "$sway_pid"; do stop "$pid"; done; rm -rf "$tmp"; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The compositor and the reader run as a user of their own, the programs
# copied where it can read them (a build tree under /root is not readable).
mkdir -p "$tmp/run" "$tmp/home" "$tmp/work" "$tmp/work-x11" "$tmp/bin"
chmod 700 "$tmp/run"
cp "$kelvora" "$input" "$tmp/bin/"
kelvora=$tmp/bin/$(basename "$kelvora") input=$tmp/bin/$(basename "$input")
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chown -R 65534:65534 "$tmp"
fi
cat >"$tmp/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x1024 position 0 0
xwayland enable
default_border normal
exec sh -c 'echo "$DISPLAY" >"$XDG_RUNTIME_DIR/x-display"'
EOF
chmod 644 "$tmp/sway.conf"

session_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
             LANG=C.UTF-8 LC_ALL=C.UTF-8)
"${as_user[@]}" "${session_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
sway_pid=$!
socket= ipc=
for _ in $(seq 200); do
  socket=$(cd "$tmp/run" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -1) || true
  ipc=$(ls "$tmp"/run/sway-ipc.*.sock 2>/dev/null | head -1) || true
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "$sway_pid" 2>/dev/null || { cat "$tmp/sway.log"; fail "sway did not start"; }
  sleep 0.1
done
[ -n "$socket" ] && [ -n "$ipc" ] || fail "sway did not open its sockets"
user_env=("${session_env[@]}" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc")
send() { "${as_user[@]}" "${user_env[@]}" timeout 20 "$input" "$@" || fail "virtual_input $*"; }

# The windows of the tree, one a line: app_id|X11 window|shell|floating|title|x|y (the top left of the content).
windows() {
  "${as_user[@]}" "${user_env[@]}" timeout 5 swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(node, floating):
    if node.get("type") in ("con", "floating_con") and (node.get("app_id") or node.get("window")):
        r, w = node["rect"], node["window_rect"]
        print("|".join(str(v) for v in (node.get("app_id"), node.get("window"), node.get("shell"),
                                        "floating" if floating else "tiled", node.get("name"),
                                        r["x"] + w["x"], r["y"] + w["y"])))
    for child in node.get("nodes", []): walk(child, False)
    for child in node.get("floating_nodes", []): walk(child, True)
walk(json.load(sys.stdin), False)' 2>/dev/null || true
}
# Waits (bounded) until a window whose title begins so exists; prints its line.
window_titled() { window_where 5 "$1"; }
# The same for a window whose line has a field (by number) beginning with this value.
window_where() {  # FIELD VALUE [SECONDS, 20 unless given]
  local field=$1 value=$2 line end=$((SECONDS + ${3:-20}))
  while [ "$SECONDS" -lt "$end" ]; do
    line=$(windows | awk -F'|' -v f="$field" -v v="$value" 'index($f, v) == 1 { print; exit }')
    [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "$reader_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Sends KEY until a window titled TITLE shows: a press that came before the
# reader had its keys (right after its first paint) is pressed again.
press_for_window() {
  for _ in 1 2 3 4; do
    send key="$1"
    window_where 5 "$2" 4 >/dev/null && return 0
  done
  return 1
}
window_gone() {
  local title=$1 end=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$end" ]; do
    [ -n "$(windows | awk -F'|' -v t="$title" 'index($5, t) == 1')" ] || return 0
    sleep 0.1
  done
  return 1
}

# ---- the start: a native Wayland window with the application id, no warning ----
"${as_user[@]}" "${user_env[@]}" QT_QPA_PLATFORM=wayland sh -c 'cd "$1" && exec "$2"' sh "$tmp/work" "$kelvora" \
  >"$tmp/reader.log" 2>&1 &
reader_pid=$!
main=$(window_where 4 tiled) || fail "the main window did not appear: $(windows)"
IFS='|' read -r app_id x11_window shell _ _ main_x main_y <<<"$main"
[ "$app_id" = org.kelvora.Kelvora ] || fail "app_id $app_id"
[ "$shell" = xdg_shell ] && [ "$x11_window" = None ] || fail "not a native Wayland window: $main"
# The tray icon, if any, is made right after the window: give it its moment.
sleep 1
[ ! -s "$tmp/reader.log" ] || fail "the start printed: $(cat "$tmp/reader.log")"

case $part in
native)
  # ---- Russian typing: "cdtn" on a Latin keyboard searches «свет» ----
  # "Найти текст" is the toolbar's third button (after back and forward).
  send click=$((main_x + 108)),$((main_y + 13))
  window_titled "Поиск" >/dev/null || fail "the find dialog did not open: $(windows)"
  send type=cdtn key=Return
  expected=$("$cli" search "свет" | sed -n 1p)
  list=$(window_titled "$expected") || fail "no found list «$expected» for «свет»: $(windows)"
  # ---- the found list floats above the main window, not tiled beside it ----
  IFS='|' read -r _ _ _ placement _ <<<"$list"
  [ "$placement" = floating ] || fail "the found list is $placement"
  # ---- a user who has switched to a Russian layout of their own (here the
  # phonetic one) types what it gives, not the standard layout's letters ----
  send key=Escape wait=300 key=Escape  # the found list, then the find dialog
  window_gone "Поиск" || fail "Escape did not close the find dialog"
  send click=$((main_x + 108)),$((main_y + 13))
  window_titled "Поиск" >/dev/null || fail "the find dialog did not open again: $(windows)"
  send --layout ru --variant phonetic type=земля key=Return
  expected=$("$cli" search "земля" | sed -n 1p)
  window_titled "$expected" >/dev/null || fail "no found list «$expected» for «земля» typed on a Russian layout: $(windows)"
  # ---- through XWayland: no warning without a notification area, and the
  # icon appears once a notification-area host starts ----
  for _ in $(seq 100); do [ -s "$tmp/run/x-display" ] && break; sleep 0.1; done
  x_display=$(cat "$tmp/run/x-display" 2>/dev/null) || true
  [ -n "$x_display" ] || fail "sway did not tell its XWayland display"
  x_env=("${session_env[@]}" DISPLAY="$x_display" XDG_RUNTIME_DIR="$tmp/run")
  "${as_user[@]}" "${x_env[@]}" QT_QPA_PLATFORM=xcb sh -c 'cd "$1" && exec "$2"' sh "$tmp/work-x11" "$kelvora" \
    >"$tmp/reader-x11.log" 2>&1 &
  x11_reader_pid=$!
  x11=$(window_where 3 xwayland) || fail "the reader through XWayland did not appear: $(windows)"
  sleep 1
  [ ! -s "$tmp/reader-x11.log" ] || fail "the start through XWayland printed: $(cat "$tmp/reader-x11.log")"
  "${as_user[@]}" "${x_env[@]}" trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel \
    --height 24 >/dev/null 2>&1 &
  trayer_pid=$!
  icon=
  for _ in $(seq 100); do
    icon=$("${as_user[@]}" "${x_env[@]}" timeout 5 xwininfo -root -tree 2>/dev/null | grep -F '"Кельвора' | grep -F org.kelvora.Kelvora) || true
    [ -n "$icon" ] && break
    sleep 0.1
  done
  [ -n "$icon" ] || fail "no tray icon after the notification-area host started"
  stop "$trayer_pid"
  stop "$x11_reader_pid"
  if [ -n "$shot" ] && command -v grim >/dev/null; then
    "${as_user[@]}" "${user_env[@]}" timeout 10 grim "$tmp/run/shot.png" && cp "$tmp/run/shot.png" "$shot"
  fi
  ;;
commands)
  # ---- the commands inside the window ----
  press_for_window ctrl+f "Поиск" || fail "Ctrl+F did not open the find dialog: $(windows)"
  send key=Escape
  window_gone "Поиск" || fail "Escape did not close the find dialog"
  # Ctrl+G: Revelation 3:4 (the last book, its third chapter, its fourth
  # verse), which then stands on the text's first line.
  press_for_window ctrl+g "Перейти к ..." || fail "Ctrl+G did not open the go-to dialog: $(windows)"
  send wait=300 key=End key=Tab key=Down key=Down key=Tab key=Down key=Down key=Down key=Return
  window_titled "Откровение" >/dev/null || fail "the go-to dialog did not go to Revelation: $(windows)"
  window_gone "Перейти к ..." || fail "the go-to dialog stayed open"
  # Ctrl+Alt+C copies the verse under the caret with its reference.
  command -v wl-paste >/dev/null || fail "wl-paste is not installed"
  send click=$((main_x + 500)),$((main_y + 36))
  # On a loaded machine a press may reach the window before the click's focus
  # has: the copy is pressed again, a few times, until the clipboard holds it.
  copied=
  for _ in 1 2 3 4; do
    send key=ctrl+alt+c
    end=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$end" ]; do
      copied=$("${as_user[@]}" "${user_env[@]}" timeout 2 wl-paste --no-newline 2>/dev/null) || true
      [[ $copied == "[Откр.3:4] Впрочем, у тебя в Сардисе"* ]] && break 2
      sleep 0.1
    done
  done
  [[ $copied == "[Откр.3:4] Впрочем, у тебя в Сардисе"* ]] || fail "Ctrl+Alt+C copied «$copied»"
  # ---- no notification area: the minimise command keeps the window findable ----
  send key=ctrl+o
  for _ in $(seq 10); do
    [ -n "$(windows | awk -F'|' '$4 == "tiled"')" ] || fail "the minimise command withdrew the window: $(windows)"
    sleep 0.2
  done
  ;;
*) fail "unknown part" ;;
esac
kill -0 "$reader_pid" 2>/dev/null || fail "the reader ended"
echo "PASS ($part)"
