#!/usr/bin/env bash
# The installed program as a user meets it. Installs the build into a scratch
# folder (destdir: cmake --install with DESTDIR; deb: the Debian package built
# with cpack and unpacked with dpkg-deb -x), checks the installed files and the
# menu entry and metainfo, then starts the launcher with HOME and the data
# folder in a temporary place and walks through a session: go to a verse,
# search, copy a verse, add a bookmark, hide, start a second time (which brings
# the first up and leaves), close; start again and find the place and the
# bookmark back. The files must be in the data folder, not where the launcher
# was started.
#   install_journey.sh destdir|deb BUILD_DIR PREFIX BINDIR LIBDIR
set -euo pipefail
mode=$1 build=$(realpath "$2") prefix=$3 bindir=$4 libdir=$5
tmp=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL ($mode): $*"; exit 1; }

# ---- install ----------------------------------------------------------------
case $mode in
  destdir)
    DESTDIR="$tmp/root" cmake --install "$build" >/dev/null
    root="$tmp/root$prefix"
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.txt" 2>&1) || { cat "$tmp/cpack.txt"; fail "cpack"; }
    deb=$(ls "$tmp"/package/kelvora_*_amd64.deb)
    [[ $(basename "$deb") =~ ^kelvora_[0-9.]+_amd64\.deb$ ]] || fail "package name $(basename "$deb")"
    depends=$(dpkg-deb -f "$deb" Depends)
    for d in libqt6core6 libqt6widgets6 libqt6gui6 qt6-wayland libqt6svg6 qt6-translations-l10n; do
      [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
    done
    # Errors only; warnings and notes are a matter of taste.
    lintian --fail-on error "$deb" >"$tmp/lintian.txt" 2>&1 \
      || { cat "$tmp/lintian.txt"; fail "lintian"; }
    dpkg-deb -x "$deb" "$tmp/root"
    root="$tmp/root/usr"
    ;;
  *) fail "unknown mode" ;;
esac

# ---- the installed files --------------------------------------------------
id=org.kelvora.Kelvora
program_dir="$root/$libdir/kelvora"
for f in "$bindir/kelvora" "$bindir/kelvora-cli" "$libdir/kelvora/kelvora" \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/doc/kelvora/LICENSE share/doc/kelvora/NOTICE share/doc/kelvora/copyright; do
  [ -f "$root/$f" ] || fail "missing $f"
done
[ -x "$root/$bindir/kelvora" ] && [ -x "$program_dir/kelvora" ] || fail "not executable"
for size in 16 22 24 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$png")"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$root/share/doc/kelvora/LICENSE" || fail "LICENSE"
# The content libraries built beside the program are installed beside it.
for lib in "$build"/app/*.DLL; do
  [ -e "$lib" ] || continue
  [ -f "$program_dir/$(basename "$lib")" ] || fail "content library $(basename "$lib") not installed"
done
desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop file"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.txt" 2>&1 \
  || { cat "$tmp/appstream.txt"; fail "metainfo"; }
"$root/$bindir/kelvora-cli" goto Ин. 3 16 >/dev/null || fail "kelvora-cli"

# ---- a session --------------------------------------------------------------
export HOME="$tmp/home"
mkdir -p "$HOME" "$tmp/elsewhere"
if [ "$mode" = destdir ]; then
  export XDG_DATA_HOME="$tmp/data"
  data="$XDG_DATA_HOME/kelvora"
else
  unset XDG_DATA_HOME  # the default data folder
  data="$HOME/.local/share/kelvora"
fi
launcher="$root/$bindir/kelvora"
cd "$tmp/elsewhere"

wait_window() {  # a visible window whose name holds $1
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# The reader takes its system-wide keys after its first paint: a key pressed
# before then is pressed again, a few times, until it has acted.
copy_verse() {
  printf '' | xclip -selection clipboard >/dev/null 2>&1
  clip=""
  for _ in $(seq 5); do
    xdotool key ctrl+alt+c
    for _ in $(seq 20); do
      clip=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
      [ -n "$clip" ] && break
      sleep 0.1
    done
    [ -n "$clip" ] && break
  done
  echo "$clip"
}
press_until_window() {  # presses $1 until a visible window whose name holds $2 shows
  for _ in $(seq 5); do
    xdotool key "$1"
    for _ in $(seq 30); do
      xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  done
  return 1
}
end_and_wait() {
  xdotool key ctrl+alt+x
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Ctrl+Alt+X"
  wait "$pid" || fail "exit status $?"
  pid=
}

"$launcher" >"$tmp/run1.log" 2>&1 &
pid=$!
wait_window 'Бытие' || fail "no window captioned Бытие"
[ -d "$data" ] || fail "data folder $data not made"
sleep 0.5

# Go to Revelation 3:4: the last book, its third chapter, its fourth verse.
press_until_window ctrl+g 'Перейти к' || fail "no go-to dialog"
sleep 0.3
xdotool key End Tab Down Down Tab Down Down Down Return
wait_window 'Откровение' || fail "no window captioned Откровение"
sleep 0.3
# The verse now stands on the first line of the text.
xdotool mousemove 500 36 click 1
sleep 0.3
verse=$(copy_verse)
[[ $verse == "[Откр.3:4] Впрочем, у тебя в Сардисе"* ]] || fail "copied verse: '$verse'"

# Search: "свет", typed on the Latin keys that carry it in the Russian layout, as a
# user without a Russian layout types into the search field.
xdotool key ctrl+f
wait_window 'Поиск' || fail "no find dialog"
sleep 0.3
xdotool type --delay 50 "cdtn"
xdotool key Return
wait_window ' совпадений' || fail "no found-words list"
xdotool search --onlyvisible --name ' совпадений' getwindowname | grep -qv '^0 ' || fail "nothing found"

# A bookmark at the verse: the text's menu, "Установить закладку".
xdotool mousemove 500 36 click 3
sleep 0.8
xdotool key Down Down Down Down Return
sleep 0.3

# Hidden into the notification area, then a second start brings it up and leaves.
xdotool key ctrl+o
for _ in $(seq 50); do xdotool search --onlyvisible --name 'Откровение' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name 'Откровение' >/dev/null 2>&1 && fail "Ctrl+O did not hide the reader"
timeout 20 "$launcher" >"$tmp/second.log" 2>&1 || fail "second start: exit status $?"
wait_window 'Откровение' || fail "the second start did not bring the reader up"
kill -0 "$pid" 2>/dev/null || fail "the first reader ended"
sleep 0.3
end_and_wait

[ -s "$data/BibleBookmarks.dat" ] || fail "no bookmark in $data"
[ "$(stat -c %s "$data/Settings.dat")" = 16 ] || fail "Settings.dat in $data"
for f in Settings.dat BibleBookmarks.dat; do
  [ ! -e "$tmp/elsewhere/$f" ] && [ ! -e "$HOME/$f" ] || fail "$f written outside the data folder"
done
grep -qa 'Откр' <(iconv -f CP1251 -t UTF-8 "$data/BibleBookmarks.dat") || fail "bookmark caption"
bookmarks=$(od -An -tx1 "$data/BibleBookmarks.dat")

# ---- again: the place and the bookmark are back ------------------------------
"$launcher" >"$tmp/run2.log" 2>&1 &
pid=$!
wait_window 'Откровение' || fail "the caret place was not restored"
sleep 0.5
verse=$(copy_verse)
[[ $verse == "[Откр.3:4] "* ]] || fail "copied verse after restart: '$verse'"
end_and_wait
[ "$(od -An -tx1 "$data/BibleBookmarks.dat")" = "$bookmarks" ] || fail "the bookmark was lost"
echo "install journey ($mode): all passed"
