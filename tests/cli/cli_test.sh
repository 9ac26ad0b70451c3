#!/usr/bin/env bash
# kelvora-cli answers as scripts expect: catalogue, locate, text.
set -euo pipefail
cli=$1
resource=$2
fail() { echo "FAIL: $*"; exit 1; }

[ "$("$cli" catalogue | wc -l)" = 77 ] || fail "catalogue lines"
[ "$("$cli" catalogue | head -1)" = "$(printf '1\tБыт.\t0\t50\t1533')" ] || fail "catalogue row 1: $("$cli" catalogue | head -1)"
"$cli" catalogue | awk -F'\t' '$2=="Пс." && $4==150 {ok=1} END {exit !ok}' || fail "psalms row"

[ "$("$cli" locate 0 | paste -sd'|')" = "Быт.|||" ] || fail "locate 0: $("$cli" locate 0 | paste -sd'|')"
cmp -s <("$cli" text --cp1251) "$resource" || fail "text --cp1251 differs from the resource"
cmp -s <("$cli" text) <(iconv -f CP1251 -t UTF-8 "$resource") || fail "text is not the resource in UTF-8"
"$cli" text | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || fail "text is not valid UTF-8"

# Every command takes numbers the same way: digits only, within range; anything
# else is refused with status 2 and a message.
expect_refused() {
  local status=0 err
  err=$("$cli" "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "status $status for: $*"
  [ -n "$err" ] || fail "no message for: $*"
}
beyond=$(( $("$cli" text --cp1251 | wc -c) + 1 ))
"$cli" locate $((beyond - 1)) >/dev/null || fail "the end of the text refused"
for n in -1 " 5" +5 "5 " "" x 0x10 1.5 99999999999999999999 "$beyond"; do
  expect_refused locate "$n"
done
for cmd in goto parallel; do
  for cv in "x 1" "1 x" "-1 1" "1 -1" "0 1" "1 0" "51 1" "1 1000" "99999999999999999999 1" "+1 1"; do
    IFS=' ' read -r c v <<<"$cv"
    expect_refused "$cmd" "Быт." "$c" "$v"
  done
  expect_refused "$cmd" "Быт." "" 1
  expect_refused "$cmd" "Быт." 1 ""
  expect_refused "$cmd" "Быт." 1 " 1"
done
expect_refused text --utf16
"$cli" nosuch >/dev/null 2>&1 && fail "unknown command accepted"
echo "cli: all passed"
