#!/usr/bin/env bash
# Peak resident memory of the whole game process (maximum resident set size
# from /usr/bin/time -v), beside an empty SDL program that opens the same
# window and audio device (bench_sdl_window), all measured in this run: the
# title screen alone, and each event of the sport list played for a while
# from the title (the peak of such a run is the larger of the title's and
# the event's). An event whose contest does not start is reported as such.
# Runs under a fixed time step with SDL's dummy drivers unless
# SDL_VIDEODRIVER / SDL_AUDIODRIVER are set.
#
#   scripts/bench-memory.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
game="$build/game"
empty="$build/bin/bench_sdl_window"
[ -x "$game/Zanderly-Maxo" ] && [ -x "$empty" ] || { echo "build the game and bench_sdl_window first" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

dir=$(mktemp -d /tmp/zanderly-memory-XXXXXX)
trap '[ -n "${ZANDERLY_BENCH_KEEP:-}" ] || rm -rf "$dir"' EXIT
ln -s "$game"/*.arc "$dir"/
mkdir -p "$dir/data"
printf 'set g_PreLoadingMinTime 0\r\n' >"$dir/data/debug.cfg"

# Peak resident set size in MB of one command.
peak() {
  /usr/bin/time -v -o "$dir/time.txt" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$dir/time.txt"
}

# Runs the game on a script (a copy of the default user file each time).
game_peak() {
  cp "$game/Zanderly.cfg" "$dir/Zanderly.cfg"
  cp "$1" "$dir/play.txt"
  rm -f "$dir/Zanderly-Log.txt"
  (cd "$dir" && peak "$game/Zanderly-Maxo" -seed:7 -timestep:20000 -play:play.txt)
}

# The title: its first frames, then the script's end quits.
echo "30 cmd set z_bench 1" >"$dir/title.txt"

# Sport n: training from the title, a name, n steps down the sport list, then
# ten seconds of play: Up, alternate Left and Right, Space now and then.
event_script() {
  local n=$1 f
  {
    echo "4 key return down"; echo "5 key return up"
    echo "10 key return down"; echo "11 key return up"
    echo "14 text B"; echo "15 text o"; echo "16 text t"
    echo "18 key return down"; echo "19 key return up"
    f=22
    for ((i = 0; i < n; i++)); do echo "$f key down down"; echo "$((f + 1)) key down up"; f=$((f + 4)); done
    echo "$f key return down"; echo "$((f + 1)) key return up"
    f=$((f + 100))
    echo "$f key up down"; echo "$((f + 1)) key up up"
    key=left
    for ((t = f + 20; t < f + 520; t += 6)); do
      echo "$t key $key down"; echo "$((t + 2)) key $key up"
      [ $key = left ] && key=right || key=left
      if (((t - f) % 120 == 2)); then echo "$((t + 1)) key space down"; echo "$((t + 3)) key space up"; fi
    done
  } >"$dir/event$n.txt"
}

names=("rope skipping" "weightlifting" "sprint" "hurdle race" "long jump" "javelin" "hammer throw")

printf 'peak resident memory (whole process, maximum resident set size), %s video driver\n' "$SDL_VIDEODRIVER"
printf '  %-24s %8s MB\n' "empty SDL program" "$(peak "$empty" -frames:30)"
printf '  %-24s %8s MB\n' "title screen" "$(game_peak "$dir/title.txt")"
for n in "${!names[@]}"; do
  event_script "$n"
  mb=$(game_peak "$dir/event$n.txt")
  if grep -q "Init contest failed" "$dir/Zanderly-Log.txt" 2>/dev/null; then
    printf '  %-24s %8s\n' "${names[$n]}" "(does not start)"
  else
    printf '  %-24s %8s MB\n' "${names[$n]}" "$mb"
  fi
done
