#!/usr/bin/env bash
# Fuzzes the readers of outside data with libFuzzer, one target or all in turn:
#   ./scripts/fuzz.sh TARGET|all [SECONDS]              for SECONDS each (default 60)
#   ./scripts/fuzz.sh TARGET|all --runs N [--jobs J]    for N inputs each, J at a time
# Targets: pcx flic psf midi save scores uinfo picture. Builds with clang, both
# sanitizers and coverage into build-fuzz/; each target starts from the samples
# the tests make and the game's own data files, and keeps what it finds in
# build-fuzz/corpus/TARGET. With --runs, libFuzzer's fork mode keeps J worker
# processes (default 1) busy with short jobs and adds up the inputs each job
# ran until the sum reaches N; the first crash, leak or sanitizer report
# stops it. Found inputs go into build-fuzz/artifacts/TARGET/, the output of
# each target into build-fuzz/logs/TARGET.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all=(pcx flic psf midi save scores uinfo picture)
which=${1:?"target: ${all[*]} or all"}
shift
seconds=60 runs='' jobs=1
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=${2:?"--runs N"} && shift 2 ;;
    --jobs) jobs=${2:?"--jobs J"} && shift 2 ;;
    *) seconds=$1 && shift ;;
  esac
done
if [ "$which" = all ]; then targets=("${all[@]}"); else targets=("$which"); fi

"$root/scripts/install-deps.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ ZORVANT_BUILD_DIR=$build ZORVANT_CMAKE_ARGS="-DZORVANT_FUZZ=ON -DZORVANT_TESTS=ON" \
  "$root/scripts/build.sh" >/dev/null

# The starting corpus: the tests' own samples, the data files, the console fonts;
# in a folder of this run's own, which other runs may be reading from theirs.
seeds=$(mktemp -d "$build/seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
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
if [ -n "$runs" ]; then
  limit=(-runs="$runs" -fork="$jobs" -ignore_crashes=0 -ignore_ooms=0 -ignore_timeouts=0)
  what="$runs inputs over $jobs workers"
else
  limit=(-max_total_time="$seconds")
  what="${seconds}s"
fi
mkdir -p "$build/logs"
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$target for $what"
  "$build/bin/fuzz_$target" "${limit[@]}" -max_len=$max_len -rss_limit_mb=4096 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds/$target" 2>&1 |
    tee "$build/logs/$target.log"
done
