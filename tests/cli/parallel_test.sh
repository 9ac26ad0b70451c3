#!/usr/bin/env bash
# kelvora-cli parallel: the items of the parallel-passage panel, the way back last.
set -euo pipefail
cli=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$("$cli" parallel "Быт." 1 1)
[ "$(echo "$out" | wc -l)" = 62 ] || fail "Genesis 1:1 items: $(echo "$out" | wc -l)"
[ "$(echo "$out" | head -2 | paste -sd'|')" = "Исх.20:11|1 Пар.16:26" ] || fail "Genesis 1:1 first items"
[ "$(echo "$out" | tail -1)" = "вернуться к Быт.1:1" ] || fail "Genesis 1:1 way back: $(echo "$out" | tail -1)"

[ "$("$cli" parallel "1 Цар." 1 1 | paste -sd'|')" = "1 Цар.1:19|1 Пар.6:25|1 Пар.6:34|вернуться к 1 Цар.1:1" ] \
    || fail "1 Samuel 1:1: $("$cli" parallel "1 Цар." 1 1 | paste -sd'|')"
[ "$("$cli" parallel "Лк." 24 44 | wc -l)" = 86 ] || fail "Luke 24:44 items"

# Nothing for a verse without passages, a chapter line or a non-canonical book.
[ -z "$("$cli" parallel "Быт." 1 8)" ] || fail "Genesis 1:8 listed passages"
[ -z "$("$cli" parallel "Сир." 1 1)" ] || fail "Sirach listed passages"

"$cli" parallel "Нет." 1 1 >/dev/null 2>&1 && fail "unknown book accepted"
"$cli" parallel "Быт." 1 >/dev/null 2>&1 && fail "missing verse accepted"
echo "cli parallel: all passed"
