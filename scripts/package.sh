#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package
# build/kelvora_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
cpack -G DEB
