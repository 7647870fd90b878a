#!/usr/bin/env bash
# Sets the machine up, builds the debug build (AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors) and runs the whole test suite. JOBS limits the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset debug
cmake --build --preset debug -j"$jobs"
# Window tests need a display: run the suite inside a virtual X server.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset debug -j"$jobs"
