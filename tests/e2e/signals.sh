#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real program as Ctrl+Alt+X does: the
# caret place and the bookmarks are written, and it exits with status 0, also
# while it is hidden in the notification area.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

#      signal  hidden first
cases=("TERM   no"
       "INT    yes"
       "HUP    no")
for c in "${cases[@]}"; do
  read -r signal hidden <<<"$c"
  dir="$work/$signal"
  mkdir -p "$dir"
  cd "$dir"
  "$program" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do xdotool search --onlyvisible --name 'Бытие' >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool search --onlyvisible --name 'Бытие' >/dev/null 2>&1 || fail "$signal: no window"
  sleep 0.3
  # The caret to Genesis 1:1, and a bookmark there from the text's menu.
  xdotool mousemove 330 66 click 1
  sleep 0.2
  xdotool mousemove 330 66 click 3
  sleep 0.8
  xdotool key Down Down Down Down Return
  sleep 0.3
  if [ "$hidden" = yes ]; then
    xdotool key ctrl+o
    sleep 0.5
  fi
  [ ! -e Settings.dat ] || fail "$signal: files written before the end"
  kill -s "$signal" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$signal: still running"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "$signal: exit status $status"
  [ "$(stat -c %s Settings.dat)" = 16 ] || fail "$signal: Settings.dat"
  # The caret (the last four bytes) is no longer at the start of the text.
  [ "$(tail -c 4 Settings.dat | od -An -tx1 | tr -d ' \n')" != 00000000 ] || fail "$signal: caret not written"
  [ -s BibleBookmarks.dat ] || fail "$signal: bookmark not written"
done
echo "e2e signals: all passed"
