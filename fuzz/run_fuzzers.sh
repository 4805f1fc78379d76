#!/usr/bin/env bash
# Runs libFuzzer targets over their corpora, several at a time.
#   run_fuzzers.sh BUILD SECONDS JOBS [TARGET...]
# BUILD is the clang fuzz build folder. Each target starts from its seeds in fuzz/corpus/<target>
# and keeps what it finds in BUILD/corpus/<target>, so the tree is never written to; crash
# inputs land in BUILD/artifacts/, logs in BUILD/logs/<target>.log (or $FUZZ_LOGS). Fails when any target fails.
set -euo pipefail

build=$1
seconds=$2
jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
logs=${FUZZ_LOGS:-$build/logs}
# The targets write a file per input; a memory-backed folder keeps that off the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
targets=${*:-"fuzz_read_pcx fuzz_read_bmp fuzz_read_png fuzz_read_aseprite fuzz_load_picture fuzz_read_settings fuzz_frame_sheet fuzz_sheet_description fuzz_play_settings"}

mkdir -p "$build/artifacts" "$logs"
for target in $targets; do
  mkdir -p "$build/corpus/$target"
done

run_one() {
  target=$1
  dict=""
  if [ -f "$here/dict/$target.dict" ]; then dict="-dict=$here/dict/$target.dict"; fi
  # shellcheck disable=SC2086
  if "$build/fuzz/$target" "$build/corpus/$target" "$here/corpus/$target" $dict \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=600 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      >"$logs/$target.log" 2>&1; then
    echo "$target: passed ($(grep -E '^stat::number_of_executed_units' "$logs/$target.log" | awk '{print $2}') runs)"
  else
    echo "$target: FAILED, see $logs/$target.log"
    tail -n 40 "$logs/$target.log"
    return 1
  fi
}

export build seconds here logs
export -f run_one
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
