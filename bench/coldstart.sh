#!/usr/bin/env bash
# Cold start to the first frame of the busiest level: the program started RUNS times (default
# 20), each with a fresh data folder, ending after its first frame; prints the median and the
# worst wall time. With --window the game opens its 1280x720 window (run it under Xvfb).
#   bench/coldstart.sh build/release/sniper [--window] [RUNS]
set -euo pipefail
exe=${1:?usage: bench/coldstart.sh SNIPER [--window] [RUNS]}
shift
headless=--headless
if [[ ${1:-} == --window ]]; then
  headless=
  shift
fi
runs=${1:-20}
level=(--mode safari --level 19 --scene 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  DBUS_SESSION_BUS_ADDRESS=disabled: SDL_AUDIODRIVER=dummy \
    "$exe" $headless --data-dir "$work/$i" "${level[@]}" --frames 1 >/dev/null 2>&1
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
worst=${sorted[$((runs - 1))]}
printf 'cold start %s: median %d.%03d s, worst %d.%03d s over %d runs (load %s)\n' \
  "${headless:-window}" $((median / 1000000)) $(((median / 1000) % 1000)) \
  $((worst / 1000000)) $(((worst / 1000) % 1000)) "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
