#!/usr/bin/env bash
# kelvora-cli search: caption, then "position TAB entry" per occurrence.
set -euo pipefail
cli=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$("$cli" search свет)
[ "$(head -1 <<<"$out")" = "460 совпадений" ] || fail "caption: $(head -1 <<<"$out")"
[ "$(sed -n 2p <<<"$out")" = "$(printf '168\tБыт. 1   :3')" ] || fail "first entry: $(sed -n 2p <<<"$out")"
[ "$(wc -l <<<"$out")" = 461 ] || fail "line count"
[ "$("$cli" search --case свет | head -1)" = "447 совпадений" ] || fail "--case"

out=$("$cli" search --from мф. --to Ин. свет)
[ "$(head -1 <<<"$out")" = "61 совпадений" ] || fail "interval caption: $(head -1 <<<"$out")"
[ "$(tail -1 <<<"$out")" = "$(printf '3767338\tИн. 18  :3')" ] || fail "interval last: $(tail -1 <<<"$out")"
[ "$("$cli" search --from Откр. --to Быт. свет)" = "0 совпадений" ] || fail "reversed interval"

# Texts the find button ignores print nothing and succeed.
for t in и ' гл. ' Пс '3 Цар'; do
    [ -z "$("$cli" search "$t")" ] || fail "silent stop for '$t'"
done
[ "$("$cli" search ' 3' | head -1)" != "" ] || fail "leading blank is searched"

# A search that fills the list: 32737 entries and the message on stderr.
err=$("$cli" search 'и ' 2>&1 >/dev/null)
[ "$err" = "Невозможно осуществить поиск до конца, вероятно слишком много совпадений" ] || fail "limit message: $err"
[ "$("$cli" search 'и ' 2>/dev/null | wc -l)" = 32738 ] || fail "limit entries"

"$cli" search --from Нет. свет >/dev/null 2>&1 && fail "unknown abbreviation accepted"
"$cli" search >/dev/null 2>&1 && fail "missing text accepted"
"$cli" search '☃' >/dev/null 2>&1 && fail "text outside Windows-1251 accepted"
echo "cli search: all passed"
