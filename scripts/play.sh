#!/usr/bin/env bash
# Installs what is missing, builds what is missing, and starts the game in a
# window. The game runs in the player's own folder, $XDG_DATA_HOME/zorvant
# (~/.local/share/zorvant when unset): the data files are brought there from
# the build, fresh after every build; the player's name, saves and high score
# tables there are never touched. Arguments are the game's switches:
#   ./scripts/play.sh /S    sound effects off     /T  no title    /V  640x480
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORVANT_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

run="$build/run"
data="${XDG_DATA_HOME:-$HOME/.local/share}/zorvant"
mkdir -p "$data"

# The player's own files, which the game writes: the build never makes them,
# but a game run in the build's folder would.
players_file() {
  case "${1^^}" in
    *.SAV | SCORE.HSC | SG.HS[0-9] | UINFO.DAT | ZORVANT-*.PNG) return 0 ;;
    *) return 1 ;;
  esac
}

for file in "$run"/*; do
  name=$(basename "$file")
  [ -f "$file" ] || continue
  case "$name" in ZORVANT_II | ZINTRO) continue ;; esac
  players_file "$name" && continue
  if ! cmp -s "$file" "$data/$name"; then
    cp "$file" "$data/$name.new"
    mv -f "$data/$name.new" "$data/$name"
  fi
done

cd "$data"
# The installation passes one parameter that is no switch; the player's
# switches follow it.
exec "$run/ZORVANT_II" PLAY "$@"
