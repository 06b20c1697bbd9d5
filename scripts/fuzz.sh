#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer, one target or all in turn:
#   ./scripts/fuzz.sh TARGET|all [SECONDS]     (SECONDS per target, default 60)
# Targets: pcx flic psf midi save scores uinfo picture. Builds with clang, both
# sanitizers and coverage into build-fuzz/; each target starts from the samples
# the tests make and the game's own data files, and keeps what it finds in
# build-fuzz/corpus/TARGET.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all=(pcx flic psf midi save scores uinfo picture)
which=${1:?"target: ${all[*]} or all"}
seconds=${2:-60}
if [ "$which" = all ]; then targets=("${all[@]}"); else targets=("$which"); fi

"$root/scripts/install-deps.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ ZORVANT_BUILD_DIR=$build ZORVANT_CMAKE_ARGS=-DZORVANT_FUZZ=ON \
  "$root/scripts/build.sh" >/dev/null

# The starting corpus: the tests' own samples, the data files, the console fonts.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{pcx,flic,psf,midi,save,scores,uinfo,picture}
(cd "$build" && ZORVANT_FUZZ_SEEDS=$seeds ctest -R 'FuzzCorpus|MidiCorpus' >/dev/null)
run=$build/run
cp "$run"/*.ZIM "$run"/*.zim "$seeds/pcx/" 2>/dev/null || true
cp "$run"/*.ZIM "$seeds/picture/" 2>/dev/null || true
cp "$run"/*.zfl "$seeds/flic/" 2>/dev/null || true
cp "$run"/*.SQC "$seeds/midi/" 2>/dev/null || true
for font in /usr/share/consolefonts/Uni2-VGA8.psf.gz /usr/share/consolefonts/Uni2-VGA16.psf.gz; do
  [ -f "$font" ] && gzip -dc "$font" >"$seeds/psf/$(basename "$font" .gz)"
done

# Long enough for the largest animation the title program plays.
max_len=400000
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=$max_len -rss_limit_mb=4096 \
    -print_final_stats=1 "$corpus" "$seeds/$target"
done
