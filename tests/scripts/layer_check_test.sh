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
echo "layer check: the tree passes, the planted include is named"
