#!/usr/bin/env bash
# Processor time per second of the running game, as a ratio to an empty SDL
# window presenting at the same rate, all measured in this one run: the title
# screen, a running sprint, and bench_sdl_window. Each figure is the
# difference of a short and a long run of the same kind, so start-up and
# loading cancel out and only the steady frames are counted. Real time, the
# game's own frame pacing (no -timestep); SDL's dummy drivers unless
# SDL_VIDEODRIVER / SDL_AUDIODRIVER are set (run it under xvfb-run to see a
# real X server).
#
#   scripts/bench-frame-cpu.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
game="$build/game"
idle="$build/bin/bench_sdl_window"
[ -x "$game/Zanderly-Maxo" ] && [ -x "$idle" ] || { echo "build the game and bench_sdl_window first" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

dir=$(mktemp -d /tmp/zanderly-bench-XXXXXX)
trap '[ -n "${ZANDERLY_BENCH_KEEP:-}" ] || rm -rf "$dir"' EXIT
ln -s "$game"/*.arc "$dir"/
mkdir -p "$dir/data"
printf 'set g_PreLoadingMinTime 0\r\nset g_SP_IdlePsb 0\r\nset g_SP_GoMinTime 1.5\r\nset g_SP_GoMaxTime 1.5\r\n' >"$dir/data/debug.cfg"

short=90 long=450  # frames: 1.5 s and 7.5 s at 60 frames a second

# Prints "user+system seconds" and "wall seconds" of one command.
measure() {
  /usr/bin/time -f '%U %S %e' -o "$dir/time.txt" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' "$dir/time.txt"
}

# Runs the game on a script that ends at frame $2 (a copy of the default user file each time).
game_run() {
  cp "$game/Zanderly.cfg" "$dir/Zanderly.cfg"
  { awk -v end="$2" '$1 < end' "$1"; echo "$2 cmd set z_bench 1"; } >"$dir/play.txt"
  (cd "$dir" && measure "$game/Zanderly-Maxo" -seed:7 -play:play.txt)
}

# Title: nothing but a quit at the end.
: >"$dir/title.txt"

# Sprint: through the menus into training, up to the marks, then steady
# tapping at four presses a second, slow enough to be still running at the end.
{
  echo "4 key return down"; echo "5 key return up"
  echo "10 key return down"; echo "11 key return up"
  echo "14 text B"; echo "15 text o"; echo "16 text t"
  echo "18 key return down"; echo "19 key return up"
  echo "22 key down down"; echo "23 key down up"
  echo "26 key down down"; echo "27 key down up"
  echo "30 key return down"; echo "31 key return up"
  echo "150 key up down"; echo "151 key up up"
  key=left
  for ((f = 260; f < 150 + long + 200; f += 15)); do
    echo "$f key $key down"; echo "$((f + 2)) key $key up"
    [ $key = left ] && key=right || key=left
  done
} >"$dir/sprint.txt"

# Per-second figure from a short and a long run: delta CPU / delta wall.
rate() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, s, " "); split(b, l, " ");
    if (l[2] - s[2] <= 0) { print "nan"; exit } printf "%.4f", (l[1] - s[1]) / (l[2] - s[2]) }'
}

idle_rate=$(rate "$(measure "$idle" -frames:$short)" "$(measure "$idle" -frames:$long)")
title_rate=$(rate "$(game_run "$dir/title.txt" $short)" "$(game_run "$dir/title.txt" $long)")
sprint_rate=$(rate "$(game_run "$dir/sprint.txt" $((150 + 110 + short)))" \
                   "$(game_run "$dir/sprint.txt" $((150 + 110 + long)))")

printf 'processor time per second (cores), %s video driver\n' "$SDL_VIDEODRIVER"
printf '  %-24s %8s\n' "idle SDL window" "$idle_rate"
for n in title sprint; do
  v="${n}_rate"
  printf '  %-24s %8s   %sx the idle window (goal <= 1.5x)\n' "$n" "${!v}" \
    "$(awk -v a="${!v}" -v b="$idle_rate" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }')"
done
