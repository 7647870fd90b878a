#!/usr/bin/env bash
# Sets the machine up, builds the release build and starts the game. Flags go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target sniper
exec ./build/release/sniper "$@"
