#!/usr/bin/env bash
# kelvora-cli goto: the jump's landing position and the status panels there.
set -euo pipefail
cli=$1
resource=$2
fail() { echo "FAIL: $*"; exit 1; }
# The bytes of the text at a position, as UTF-8.
at() { tail -c +$(($1 + 1)) "$resource" | head -c "$2" | iconv -f cp1251 -t utf-8; }

out=$("$cli" goto Ин. 3 16)
pos=$(echo "$out" | head -1)
[ "$(at "$pos" 4)" = "$(printf '\t16\t')" ] || fail "Ин. 3 16 lands on '$(at "$pos" 4)'"
[ "$(echo "$out" | tail -n +2 | paste -sd'|')" = "Ин.|Гл.3  |Ст.16" ] || fail "panels: $out"
[ "$("$cli" goto Ин. 3 16 | wc -l)" = 5 ] || fail "not a position and four panels"

[ "$("$cli" goto Пс. 118 176 | tail -n +2 | paste -sd'|')" = "Пс.|Пс.118|Ст.176|" ] || fail "psalm 118:176"
[ "$("$cli" goto 'откр.' 22 21 | tail -n +2 | paste -sd'|')" = "Откр.|Гл.22 |Ст.21|" ] || fail "last verse"

# A verse the chapter lacks stays on its chapter line.
out=$("$cli" goto Авд. 1 99 2>/tmp/goto_test_err.$$)
grep -q 'no verse 99' /tmp/goto_test_err.$$ || fail "no note for a missing verse"
rm -f /tmp/goto_test_err.$$
[ "$(at "$(echo "$out" | head -1)" 4)" = "Гл.1" ] || fail "Авд. 1 99 not on the chapter line"
[ "$(echo "$out" | tail -n +2 | paste -sd'|')" = "Авд.|Гл.1  |Ст." ] || fail "Авд. 1 99 panels: $out"

"$cli" goto Xyz 1 1 >/dev/null 2>&1 && fail "unknown book accepted"
"$cli" goto Авд. 2 1 >/dev/null 2>&1 && fail "chapter beyond the book accepted"
"$cli" goto Быт. 1 0 >/dev/null 2>&1 && fail "verse 0 accepted"
"$cli" goto Быт. 1 >/dev/null 2>&1 && fail "missing verse accepted"
echo "goto: all passed"
