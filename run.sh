#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target sect
exec ./build/sect "$@"
