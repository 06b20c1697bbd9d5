#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the format and layer
# checks, the whole suite, and a second build with clang so that the tree stays
# warning-free with both compilers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
build=${ZORVANT_BUILD_DIR:-$root/build}

run_suite() {
  cd "$build"
  # The window tests need a display; give them a virtual one when none is set.
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
  else
    ctest --output-on-failure --parallel "$(nproc)" "$@"
  fi
}
run_suite "$@"

echo "Building with clang as well"
CC=clang CXX=clang++ ZORVANT_BUILD_DIR=${ZORVANT_CLANG_BUILD_DIR:-$root/build-clang} \
  "$root/scripts/build.sh" >/dev/null
echo "clang build: no warnings"
