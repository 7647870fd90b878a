#!/usr/bin/env bash
# Kills a paying hunt with SIGKILL at random moments N times (default 1000) on one data folder
# and checks after each kill that the store opens and no payout the game told of is lost.
# Uses the sanitizer build (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-1000}
if [ ! -x build/debug/tests/sniper_tests ]; then
  ./scripts/setup.sh
  cmake --preset debug
  cmake --build --preset debug -j"$(nproc 2>/dev/null || echo 2)"
fi
SNIPER_CRASHLOOP_CYCLES=$cycles ASAN_OPTIONS=detect_leaks=0 \
  build/debug/tests/sniper_tests --gtest_filter='CrashLoopTest.*'
