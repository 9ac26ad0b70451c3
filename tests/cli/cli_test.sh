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
cmp -s <("$cli" text) "$resource" || fail "text differs from the resource"
"$cli" locate -1 >/dev/null 2>&1 && fail "negative position accepted"
"$cli" nosuch >/dev/null 2>&1 && fail "unknown command accepted"
echo "cli: all passed"
