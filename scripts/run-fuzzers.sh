#!/usr/bin/env bash
# Runs every fuzz_* executable of a fuzz build for a few seconds each, two at a
# time, from a fixed seed so that CI repeats what a developer ran. A crash
# fails the run; the crashing input is kept in the build folder.
set -euo pipefail
dir=${1:-build-fuzz}
secs=${2:-20}
shopt -s nullglob
fail=0
pids=()
for f in "$dir"/bin/fuzz_*; do
  name=$(basename "$f")
  mkdir -p "$dir/corpus/$name" "$dir/artifacts"
  seeds=()
  [ -d "fuzz/seeds/${name#fuzz_}" ] && seeds=("fuzz/seeds/${name#fuzz_}")
  ( "$f" -seed=1 -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
       -artifact_prefix="$dir/artifacts/$name-" "$dir/corpus/$name" "${seeds[@]}" \
       >"$dir/$name.log" 2>&1 && echo "fuzz: $name ok" ) || { echo "fuzz: $name FAILED"; tail -40 "$dir/$name.log"; exit 1; } &
  pids+=($!)
  if [ ${#pids[@]} -ge 2 ]; then
    wait "${pids[0]}" || fail=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || fail=1; done
exit $fail
