#!/usr/bin/env bash
# The layer check passes on the tree and names an include planted across it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-layers.py"

python3 "$check" "$root"

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/game/toolkit" "$planted/game/play"
echo '#pragma once' >"$planted/game/play/status_panel.h"
printf '#pragma once\n#include "game/play/status_panel.h"\n' >"$planted/game/toolkit/bevels.h"
if output=$(python3 "$check" "$planted"); then
  echo "a toolkit file including the play unit passed the check" >&2
  exit 1
fi
grep -q "game/toolkit/bevels.h: includes game/play/status_panel.h" <<<"$output"

# A backend's private part, included from above it, is named too; from the
# backend itself it is not.
mkdir -p "$planted/game/frontend" "$planted/platform/sdl/private"
echo '#pragma once' >"$planted/platform/sdl/private/sdl_keys.h"
printf '#pragma once\n#include "platform/sdl/private/sdl_keys.h"\n' >"$planted/platform/sdl/sdl_machine.h"
printf '#include "platform/sdl/private/sdl_keys.h"\n' >"$planted/game/frontend/frontend.cpp"
output=$(python3 "$check" "$planted" || true)
grep -q "game/frontend/frontend.cpp: includes platform/sdl/private/sdl_keys.h" <<<"$output"
if grep -q "platform/sdl/sdl_machine.h" <<<"$output"; then
  echo "the backend's own include of its private part was refused" >&2
  exit 1
fi
echo "layer check: the tree passes, the planted includes are named"
