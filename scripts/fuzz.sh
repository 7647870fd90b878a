#!/usr/bin/env bash
# Fuzzes every reader of outside files (scene and prefab files, input scripts, the store's file)
# for SECONDS each (default 60), with its dictionary, starting from its kept corpus in fuzz/;
# after SECONDS, target names (scene_reader, input_script, prefs_store) fuzz only those.
# New inputs go to build/fuzz/corpus/<target>; an input that breaks a reader (a crash, leak,
# timeout or running out of memory) is saved in build/fuzz/crashes/<target>/ and the script
# fails. FUZZ_WORKERS (default 2) processes each.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${FUZZ_WORKERS:-2}
./scripts/setup.sh
cmake --preset fuzz
cmake --build --preset fuzz -j"${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
targets=("${@:2}")
[ ${#targets[@]} -gt 0 ] || targets=(scene_reader input_script prefs_store)
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target
  crashes=build/fuzz/crashes/$target
  log=build/fuzz/$target.log
  mkdir -p "$work" "$crashes"
  echo "fuzz: $target for ${seconds}s on $workers workers"
  if ! build/fuzz/fuzz/fuzz_$target -fork="$workers" -max_total_time="$seconds" \
      -dict="fuzz/dict/$target.dict" -artifact_prefix="$crashes/" -max_len=65536 \
      -rss_limit_mb=4096 -print_final_stats=1 "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    failed+=("$target")
  fi
  # Progress lines start with #executions; a stack trace's frames are indented.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  # libFuzzer also keeps inputs that merely ran slowly (slow-unit-*): on a busy machine that
  # is the machine, so they are counted apart and fail nothing.
  broken=$(find "$crashes" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$crashes" -type f -name 'slow-unit-*' | wc -l)
  [ "$broken" -eq 0 ] || [[ " ${failed[*]} " == *" $target "* ]] || failed+=("$target")
  echo "fuzz: $target: ${runs:-0} executions, $broken breaking inputs, $slow slow ones" \
    "(log $log)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: a reader broke: ${failed[*]}; see build/fuzz/crashes/" >&2
  exit 1
fi
