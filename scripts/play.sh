#!/usr/bin/env bash
# Installs what playing needs and is missing, builds the programs, the data
# files and the launcher (the build folder's tests only when it was set up
# with them, as ./scripts/test.sh does), and starts the game in a
# window through the build folder's launcher `zorvant`, the same as the
# installed one: the game runs in the player's own folder,
# $XDG_DATA_HOME/zorvant (~/.local/share/zorvant when unset), where the data
# files are brought from the build, fresh after every build; the player's
# name, saves and high score tables there are never touched. Arguments are
# the game's switches and the port's options:
#   ./scripts/play.sh /S    sound effects off     /T  no title    /V  640x480
#   ./scripts/play.sh --fullscreen                (ZORVANT_II --help lists them)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORVANT_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" --play
"$root/scripts/build.sh"
exec "$build/zorvant" "$@"
