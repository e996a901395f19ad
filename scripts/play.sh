#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game with its assets and
# starts it from the game directory. Arguments go to the game (-kids, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target Zanderly-Maxo game_assets
cd build/game
exec ./Zanderly-Maxo "$@"
