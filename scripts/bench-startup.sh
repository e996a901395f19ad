#!/usr/bin/env bash
# Start-up time of the game: the whole process, from its start through the
# title screen's first frames to its exit, as a ratio to an empty SDL program
# (bench_sdl_window) that opens the same window and audio device and presents
# one frame, both measured in this run (median of several runs each). The
# game also runs pinned to one processor: its start must not grow with the
# number of processors it may use. SDL's dummy drivers unless set otherwise.
# With strace present it also gives the time from the program's start to its
# first presented title frame: the script's frame-1 command (run right after
# frame 0, the title, was presented) logs a line, and strace stamps that
# write and the exec (it traces only those two calls, so it barely slows the
# run). The whole process adds the exit: the saves and SDL's close of the
# audio device, which waits for two buffers of the device to drain.
#
#   scripts/bench-startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-11}
game="$build/game"
empty="$build/bin/bench_sdl_window"
[ -x "$game/Zanderly-Maxo" ] && [ -x "$empty" ] || { echo "build the game and bench_sdl_window first" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

dir=$(mktemp -d /tmp/zanderly-start-XXXXXX)
trap 'rm -rf "$dir"' EXIT
ln -s "$game"/*.arc "$dir"/
cp "$game/Zanderly.cfg" "$dir/"
# The title is drawn on the first frame; the script quits after frame 2.
echo "1 cmd set z_bench 1" >"$dir/play.txt"
echo "1 cmd call first-title-frame" >"$dir/mark.txt"

# Median wall time in seconds of a command run $runs times.
median() {
  local t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | sort -n | awk '{ a[NR] = $1 } END { printf "%.4f", a[int((NR + 1) / 2)] / 1e6 }'
}

start_game() { (cd "$dir" && "$@" "$game/Zanderly-Maxo" -seed:7 -timestep:20000 -play:play.txt); }

# Median time in seconds from the exec to the frame-1 log line.
median_title() {
  for ((i = 0; i < runs; i++)); do
    (cd "$dir" && strace -qq -f --seccomp-bpf -ttt -e trace=execve,write -o "$dir/trace.txt" \
      "$game/Zanderly-Maxo" -seed:7 -timestep:20000 -play:mark.txt >/dev/null 2>&1) || { echo "failed: title run" >&2; exit 1; }
    awk '/execve\(/ && !s { s = $2 } /first-title-frame/ && !f { f = $2 } END { if (s && f) printf "%d\n", (f - s) * 1e6 }' "$dir/trace.txt"
  done | sort -n | awk '{ a[NR] = $1 } END { if (NR) printf "%.4f", a[int((NR + 1) / 2)] / 1e6 }'
}

base=$(median "$empty" -frames:1)
all=$(median start_game)
one=$(median start_game taskset -c 0)
cpus=$(nproc)
title=
command -v strace >/dev/null && title=$(median_title)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'start-up, whole process, %s video driver (median of %d runs)\n' "$SDL_VIDEODRIVER" "$runs"
printf '  %-32s %7.3f s\n' "empty SDL program" "$base"
printf '  %-32s %7.3f s   %sx the empty program\n' "game, $cpus processors" "$all" "$(ratio "$all" "$base")"
printf '  %-32s %7.3f s   %sx the empty program; %s processors / one: %sx (goal 1)\n' "game, one processor" "$one" \
  "$(ratio "$one" "$base")" "$cpus" "$(ratio "$all" "$one")"
if [ -n "$title" ]; then
  printf '  %-32s %7.3f s   (goal under 0.15 s)\n' "game, start to the title frame" "$title"
fi
