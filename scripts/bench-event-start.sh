#!/usr/bin/env bash
# Start of each event from the sport menu: the whole program walks to the
# sport choice and starts the event, against the same walk that quits on
# the sport choice instead; the difference (median of several runs each) is
# the time from Enter to the event's first frame. Measured twice: with a
# fixed clock (-timestep: loading and Init alone, the loading screen does not
# pause) and in real time (what a player waits, the loading screen's pause
# after each progress step included). SDL's dummy drivers unless set otherwise.
#
#   scripts/bench-event-start.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-5}
game="$build/game"
[ -x "$game/Zanderly-Maxo" ] || { echo "build the game first" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

dir=$(mktemp -d /tmp/zanderly-event-start-XXXXXX)
trap 'rm -rf "$dir"' EXIT
ln -s "$game"/*.arc "$dir"/
cp "$game/Zanderly.cfg" "$dir/"
mkdir "$dir/data"
printf 'set g_PreLoadingMinTime 0\r\n' >"$dir/data/debug.cfg"
names=("rope skipping" "weightlifting" "sprint" "hurdle race" "long jump" "javelin" "hammer throw")

# Title -> mode choice (training) -> name -> sport choice, n steps down.
walk() {
  local n=$1
  printf '4 key return down\n5 key return up\n10 key return down\n11 key return up\n'
  printf '14 text B\n18 key return down\n19 key return up\n'
  for ((i = 0; i < n; i++)); do printf '%d key down down\n%d key down up\n' $((24 + 4 * i)) $((25 + 4 * i)); done
}
# $1 sport, $2 1 to start it; the script quits three frames after frame 60.
script() {
  walk "$1"
  if [ "$2" = 1 ]; then printf '59 key return down\n60 key return up\n'; fi
  printf '63 cmd set z_bench 1\n'
}

median() {
  local t0 t1
  for ((r = 0; r < runs; r++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | sort -n | awk '{ a[NR] = $1 } END { printf "%.4f", a[int((NR + 1) / 2)] / 1e6 }'
}
run() { (cd "$dir" && "$game/Zanderly-Maxo" -seed:7 "$@" -play:play.txt); }

printf 'event start from the sport menu, whole program, %s video driver (median of %d runs)\n' "$SDL_VIDEODRIVER" "$runs"
printf '  %-15s %12s %12s\n' "event" "fixed clock" "real time"
worst=0 worstname=""
for ((s = 0; s < 7; s++)); do
  script "$s" 0 >"$dir/play.txt"
  a=$(median run -timestep:20000)
  ar=$(median run)
  script "$s" 1 >"$dir/play.txt"
  b=$(median run -timestep:20000)
  br=$(median run)
  if grep -q "Init contest failed" "$dir/Zanderly-Log.txt"; then
    printf '  %-15s %12s\n' "${names[$s]}" "did not start"
    continue
  fi
  d=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b - a }')
  dr=$(awk -v a="$ar" -v b="$br" 'BEGIN { printf "%.3f", b - a }')
  printf '  %-15s %10s s %10s s\n' "${names[$s]}" "$d" "$dr"
  if awk -v x="$dr" -v w="$worst" 'BEGIN { exit !(x > w) }'; then worst=$dr worstname=${names[$s]}; fi
done
printf '  slowest in real time: %s, %s s (goal under 1 s)\n' "$worstname" "$worst"
