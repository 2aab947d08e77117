#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its media directory.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j "$(nproc)"
cd build
exec ./trails "$@"
