#!/usr/bin/env bash
# Renders the splash picture tools/images/splash.svg to resources/images/splash.jpg (141 x 200, JPEG) with Qt's
# SVG renderer (tools/images/svg_render.cpp, built here into a temporary directory), then lets ImageMagick write
# a plain baseline JPEG without metadata.
#   bash tools/images/make_splash.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O1 -fPIC "$here/svg_render.cpp" -o "$work/svg_render" $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
"$work/svg_render" "$here/splash.svg" "$work/splash.png" 141x200 "#000000"
convert "$work/splash.png" -strip -interlace none -sampling-factor 4:2:0 -quality 92 "$root/resources/images/splash.jpg"
identify "$root/resources/images/splash.jpg"
