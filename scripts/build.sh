#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ZORVANT_BUILD_DIR), with
# any extra CMake arguments in $ZORVANT_CMAKE_ARGS; only the targets in
# $ZORVANT_BUILD_TARGETS when it is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORVANT_BUILD_DIR:-$root/build}
# shellcheck disable=SC2086 # the extra arguments are words
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
  ${ZORVANT_CMAKE_ARGS:-} >/dev/null
# shellcheck disable=SC2086 # the targets are words
cmake --build "$build" --parallel "$(nproc)" ${ZORVANT_BUILD_TARGETS:+--target $ZORVANT_BUILD_TARGETS}
