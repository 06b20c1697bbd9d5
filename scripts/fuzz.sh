#!/usr/bin/env bash
# Runs one libFuzzer target for a while:
# ./scripts/fuzz.sh pcx|flic|psf|midi|save|scores|uinfo [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?target: pcx, flic, psf, midi, save, scores or uinfo}
seconds=${2:-60}
"$root/scripts/install-deps.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVANT_FUZZ=ON >/dev/null
cmake --build "$build" --target "fuzz_$target"
corpus=$build/corpus/$target
mkdir -p "$corpus"
"$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=70000 "$corpus"
