#!/usr/bin/env bash
# Kills a paying hunt with SIGKILL at random moments N times (default 1000) on one data folder
# and checks after each kill that the store opens and no payout the game told of is lost.
# Uses the sanitizer build in SNIPER_BUILD (default build/debug; built when missing), so a
# long run can use a build folder of its own while the tree is rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
cycles=${1:-1000}
build=${SNIPER_BUILD:-build/debug}
if [ ! -x "$build/tests/sniper_tests" ]; then
  ./scripts/setup.sh
  if [ "$build" = build/debug ]; then
    cmake --preset debug
  else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSNIPER_SANITIZE=ON -DSNIPER_WERROR=ON
  fi
  cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target sniper sniper_tests
fi
SNIPER_CRASHLOOP_CYCLES=$cycles ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/sniper_tests" --gtest_filter='CrashLoopTest.*'
