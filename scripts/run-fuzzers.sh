#!/usr/bin/env bash
# Runs every fuzz_* executable of a fuzz build, two at a time, for a fixed
# number of inputs from a fixed seed and a fresh corpus (the committed seeds
# only), so that every run, CI's included, repeats exactly what a developer
# ran; the time limit only cuts a slow machine's run short. A crash fails the
# run; the crashing input is kept in the build folder.
set -euo pipefail
dir=${1:-build-fuzz}
secs=${2:-60}
runs=${3:-30000}
shopt -s nullglob
fail=0
pids=()
for f in "$dir"/bin/fuzz_*; do
  name=$(basename "$f")
  rm -rf "$dir/corpus/$name"
  mkdir -p "$dir/corpus/$name" "$dir/artifacts"
  seeds=()
  [ -d "fuzz/seeds/${name#fuzz_}" ] && seeds=("fuzz/seeds/${name#fuzz_}")
  ( "$f" -seed=1 -runs="$runs" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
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
