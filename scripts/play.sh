#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window, as the
# installed launcher does: in the player's own folder,
# $XDG_DATA_HOME/zorvant (~/.local/share/zorvant), linked to the build's
# programs and data files. Arguments go to the game (ZORVANT_II --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${ZORVANT_BUILD_DIR:-$root/build}/zorvant" "$@"
