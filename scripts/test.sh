#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Window tests need an
# X server: without a DISPLAY one is started here (Xvfb), with a tray host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The libraries and programs also build with clang, without a warning: a
# second build directory holds only them (tests and benchmarks run from the
# GCC build), and ccache, when present, keeps the rebuilds short.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKELVORA_TESTS=OFF -DKELVORA_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-clang -j"$(nproc)"

pids=()
cleanup() { for p in "${pids[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # A notification-area host, so the program's tray icon has a place.
  trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 >/dev/null 2>&1 &
  pids+=($!)
fi
export QT_QPA_PLATFORM=xcb
# Cyrillic window captions, clipboard texts and arguments are UTF-8.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cd build
ctest --output-on-failure -j2 --timeout 300
