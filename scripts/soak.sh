#!/usr/bin/env bash
# Plays N runs (default 240) headless in the sanitizer build: the bot through every level of
# every mode in both landscapes, and the menu played from the start screen into a hunt and
# back, round after round with a new seed. Each play gets a fresh data folder. Records each
# play's outcome, sanitizer reports and peak memory in SOAK_OUT/plays.tsv (default
# build/soak), prints a summary, and fails when a play crashed, hung, exited non-zero or the
# sanitizers reported anything.
#   SOAK_JOBS     plays at once (default 4)
#   SNIPER_BUILD  the sanitizer build folder (default build/debug; built when missing)
#   SOAK_TIMEOUT  seconds a play may take before it counts as hung (default 900)
set -euo pipefail
cd "$(dirname "$0")/.."
plays=${1:-240}
jobs=${SOAK_JOBS:-4}
build=${SNIPER_BUILD:-build/debug}
out=${SOAK_OUT:-build/soak}
timeout_s=${SOAK_TIMEOUT:-900}
if [ ! -x "$build/sniper" ]; then
  ./scripts/setup.sh
  cmake --preset debug
  cmake --build --preset debug -j"$(nproc 2>/dev/null || echo 2)" --target sniper
fi
if [ ! -x /usr/bin/time ]; then
  echo "soak: needs /usr/bin/time (Debian package time) for the peak memory" >&2
  exit 1
fi

# The soak plays its own copy of the game and its content, so rebuilding the tree meanwhile
# does not change what it plays.
rm -rf "$out"
mkdir -p "$out/game" "$out/plays"
cp "$build/sniper" "$out/game/sniper"
cp -r content "$out/game/content"
cp tests/fixtures/scripts/menu_jungle1_and_back.jsonl "$out/game/menu.jsonl"

# One round: per landscape, the menu flow, then every level of the four level lists and free
# roam (one level).
round=()
for scene in 1 2; do
  round+=("menu - $scene")
  for mode in jungle safari challenge pro; do
    for level in $(seq 1 22); do round+=("$mode $level $scene"); done
  done
  round+=("freeroam 1 $scene")
done

list=$out/list.txt
: >"$list"
for ((i = 0; i < plays; ++i)); do
  echo "$i $((i / ${#round[@]} + 1)) ${round[i % ${#round[@]}]}" >>"$list"
done

export out timeout_s
play() {
  local i=$1 seed=$2 mode=$3 level=$4 scene=$5
  local dir=$out/plays/$i
  mkdir -p "$dir/data"
  local args=(--headless --seed "$seed" --content "$out/game/content" --data-dir "$dir/data")
  if [ "$mode" = menu ]; then
    # The menu draws the landscape from the seed; the scene column says which round half.
    args+=(--script "$out/game/menu.jsonl" --until-quit)
  else
    args+=(--mode "$mode" --level "$level" --scene "$scene" --bot --until-quit)
  fi
  local started=$SECONDS code=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=90 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=91 \
    /usr/bin/time -f "%M" -o "$dir/peak_kb" \
    timeout -k 10 "$timeout_s" "$out/game/sniper" "${args[@]}" >"$dir/out" 2>"$dir/err" ||
    code=$?
  local seconds=$((SECONDS - started))
  local reports
  reports=$(grep -c -E "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" "$dir/err" ||
    true)
  local outcome=ended
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    outcome=hung
  elif grep -q "Bot: the level is complete" "$dir/err"; then
    outcome=won
  elif grep -q "Bot: the level is failed" "$dir/err"; then
    outcome=lost
  elif grep -q "Bot: giving up" "$dir/err"; then
    outcome=gave-up
  elif [ "$mode" = menu ] && grep -q "LevelComplete: 200 coins paid" "$dir/err"; then
    outcome=won
  fi
  local peak
  peak=$(tail -1 "$dir/peak_kb" 2>/dev/null || echo 0)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$i" "$seed" "$mode" "$level" "$scene" \
    "$code" "$outcome" "$reports" "$peak" "$seconds" >"$dir/row"
  echo "soak: play $i: $mode $level scene $scene seed $seed: exit $code, $outcome," \
    "$reports sanitizer reports, peak ${peak} KB, ${seconds}s"
}
export -f play

xargs -P "$jobs" -L 1 bash -c 'play "$@"' _ <"$list"

table=$out/plays.tsv
printf 'play\tseed\tmode\tlevel\tscene\texit\toutcome\tsanitizer_reports\tpeak_kb\tseconds\n' \
  >"$table"
for ((i = 0; i < plays; ++i)); do cat "$out/plays/$i/row"; done >>"$table"

awk -F'\t' -v plays="$plays" '
  NR == 1 { next }
  {
    n++
    if ($6 != 0 || $7 == "hung") failed++
    reports += $8
    outcome[$7]++
    kb = $9 + 0
    if (n == 1) first = kb
    last = kb
    if (kb > max) max = kb
    if (min == 0 || kb < min) min = kb
    # Memory is compared play for play: the first and the last round of the same level.
    key = $3 " " $4 " " $5
    if (!(key in firstOf)) firstOf[key] = kb
    else { lastOf[key] = kb; repeated[key] = 1 }
  }
  END {
    printf "soak: %d plays, %d failed (non-zero exit or hung), %d sanitizer reports\n",
      n, failed, reports
    printf "soak: outcomes:"
    for (o in outcome) printf " %s %d", o, outcome[o]
    printf "\n"
    printf "soak: peak RSS of a play: first %d KB, last %d KB, min %d KB, max %d KB\n",
      first, last, min, max
    pairs = 0; sum = 0; grow = 0
    for (k in repeated) {
      d = lastOf[k] - firstOf[k]
      pairs++; sum += d
      if (d > grow) grow = d
    }
    if (pairs > 0)
      printf "soak: %d plays played again in a later round: peak RSS changed by %+d KB on average, at most %+d KB\n",
        pairs, sum / pairs, grow
    if (n != plays || failed > 0 || reports > 0) exit 1
  }' "$table"
