#!/usr/bin/env bash
# Two readers started at the same moment in one folder: one runs, the other
# hands over and exits with status 0. A reader in another folder runs beside it.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/a" "$work/b"
cd "$work/a"
"$program" >/dev/null 2>&1 & first=$!
"$program" >/dev/null 2>&1 & second=$!
pids+=("$first" "$second")
# Through a link to the folder: the same folder.
ln -s "$work/a" "$work/link"
for _ in $(seq 100); do
  kill -0 "$first" 2>/dev/null && kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$first" 2>/dev/null; then running=$first left=$second; else running=$second left=$first; fi
kill -0 "$left" 2>/dev/null && fail "both readers run in one folder"
status=0; wait "$left" || status=$?
[ "$status" = 0 ] || fail "the second reader: exit status $status"
kill -0 "$running" 2>/dev/null || fail "no reader runs"
(cd "$work/link" && timeout 20 "$program" >/dev/null 2>&1) || fail "a start through the link: exit status $?"

cd "$work/b"
"$program" >/dev/null 2>&1 & other=$!
pids+=("$other")
sleep 3
kill -0 "$other" 2>/dev/null || fail "a reader in another folder did not run"
for p in "$running" "$other"; do
  kill -TERM "$p"
  wait "$p" || fail "exit status $? after SIGTERM"
done
[ -s "$work/a/Settings.dat" ] && [ -s "$work/b/Settings.dat" ] || fail "files not written"
echo "e2e one reader per folder: all passed"
