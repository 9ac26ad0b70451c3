#!/usr/bin/env bash
# The real program in a fresh working directory: it starts, shows Genesis in
# its caption, copies a verse to the clipboard with Ctrl+Alt+C, and on
# Ctrl+Alt+X closes and leaves its two files behind. Started again with a
# file-size limit that no save can meet, it first removes what cut-off saves
# left, and at close reports the failed save and ends normally.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Waits up to 10 seconds for the reader's window captioned Бытие.
wait_for_window() {
  for _ in $(seq 100); do
    xdotool search --name 'Бытие' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no window captioned Бытие $1"
}

cd "$work"
"$program" >/dev/null 2>&1 &
pid=$!
wait_for_window "at the first start"

# A click inside the text of the first verse line: Genesis 1:1 (below the title
# line and the chapter line).
xdotool mousemove 330 66 click 1
sleep 0.3
printf '' | xclip -selection clipboard >/dev/null 2>&1
# The hotkeys come after the first paint: the copy is tried again until then.
clip=""
for _ in $(seq 10); do
  xdotool key ctrl+alt+c
  sleep 0.5
  clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$clip" ] && break
done
[ "$clip" = "[Быт.1:1] В начале сотворил Бог небо и землю." ] || fail "clipboard: '$clip'"

xdotool key ctrl+alt+x
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after Ctrl+Alt+X"
[ "$(stat -c %s Settings.dat)" = 16 ] || fail "Settings.dat size"
[ -f BibleBookmarks.dat ] && [ ! -s BibleBookmarks.dat ] || fail "BibleBookmarks.dat should be empty"
# Background 0x80000016, size 9, panel off, filler, text colour 0; the caret comes last.
[ "$(head -c 12 Settings.dat | od -An -tx1 | tr -d ' \n')" = "160000800900000000000000" ] \
  || fail "Settings.dat: $(od -An -tx1 Settings.dat)"

# A temporary file of a save whose process is gone, and one of a process that runs.
sh -c 'exit 0' & gone=$!
wait "$gone"
printf 'partial' > ".Settings.dat.$gone.0.tmp"
printf 'partial' > ".Settings.dat.$$.0.tmp"
cp Settings.dat settings.before
( ulimit -f 0; exec "$program" >/dev/null 2>&1 ) &
pid=$!
wait_for_window "at the second start"
[ -e ".Settings.dat.$gone.0.tmp" ] && fail "the temporary file of a gone process stayed"
[ -e ".Settings.dat.$$.0.tmp" ] || fail "the temporary file of a running process was removed"
# The reader takes its hotkeys only after the first paint, so a press that
# came too early is repeated until the message about the failed save shows.
box=""
for _ in $(seq 5); do
  xdotool key ctrl+alt+x
  for _ in $(seq 30); do
    box=$(xdotool search --onlyvisible --name '^Кельвора' 2>/dev/null | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || fail "ended at the failed save instead of reporting it"
done
[ -n "$box" ] || fail "no message about the failed save"
kill -0 "$pid" 2>/dev/null || fail "ended at the failed save instead of reporting it"
# The message box has the focus: OK closes it.
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the message was closed"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "exit status $status with a file-size limit"
cmp -s Settings.dat settings.before || fail "Settings.dat changed by a failed save"
echo "e2e start and close: all passed"
