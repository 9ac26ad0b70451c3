#!/usr/bin/env bash
# The real program in a fresh working directory: it starts, shows Genesis in
# its caption, copies a verse to the clipboard with Ctrl+Alt+C, and on
# Ctrl+Alt+X closes and leaves its two files behind.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$work"
"$program" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  xdotool search --name 'Бытие' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --name 'Бытие' >/dev/null 2>&1 || fail "no window captioned Бытие"

# A click inside the text of the first verse line: Genesis 1:1 (below the title
# line and the chapter line).
xdotool mousemove 330 66 click 1
sleep 0.3
printf '' | xclip -selection clipboard >/dev/null 2>&1
xdotool key ctrl+alt+c
sleep 0.5
clip=$(xclip -o -selection clipboard 2>/dev/null || true)
[ "$clip" = "[Быт.1:1] В начале сотворил Бог небо и землю." ] || fail "clipboard: '$clip'"

xdotool key ctrl+alt+x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after Ctrl+Alt+X"
[ "$(stat -c %s Settings.dat)" = 16 ] || fail "Settings.dat size"
[ -f BibleBookmarks.dat ] && [ ! -s BibleBookmarks.dat ] || fail "BibleBookmarks.dat should be empty"
# Background 0x80000016, size 9, panel off, filler, text colour 0; the caret comes last.
[ "$(head -c 12 Settings.dat | od -An -tx1 | tr -d ' \n')" = "160000800900000000000000" ] \
  || fail "Settings.dat: $(od -An -tx1 Settings.dat)"
echo "e2e start and close: all passed"
