#!/usr/bin/env bash
# bench/first-frame.sh [COMMIT]: the time from ./scripts/play.sh to the
# game's first frame on a fresh clone of this repository at COMMIT (default
# HEAD), with the packages present: the clone is built from nothing, and the
# first frame is the moment the window named "Zorvant II" is on the X
# server (an Xvfb of its own). The game is then ended by its process group.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-HEAD}
scratch=$(mktemp -d)
cleanup() {
  [ -n "${game:-}" ] && kill -- -"$game" 2>/dev/null || true
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

git clone -q "$root" "$scratch/clone"
git -C "$scratch/clone" checkout -q "$commit"
exec 3>"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
server=$!
until [ -s "$scratch/display" ]; do sleep 0.05; done
display=:$(head -1 "$scratch/display")

start=$(date +%s.%N)
(
  cd "$scratch/clone"
  exec setsid env DISPLAY="$display" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$scratch/data" \
    XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" ./scripts/play.sh /T
) >"$scratch/play.log" 2>&1 &
game=$!
until DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Zorvant II"'; do
  kill -0 "$game" 2>/dev/null || { tail -5 "$scratch/play.log"; exit 1; }
  sleep 0.05
done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v c="$commit" 'BEGIN {printf "%s: %.1f s from ./scripts/play.sh to the first frame\n", c, e - s}'
