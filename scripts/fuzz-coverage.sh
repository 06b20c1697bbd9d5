#!/usr/bin/env bash
# What the fuzz corpora reach, one target or all:
#   ./scripts/fuzz-coverage.sh [TARGET ...]
# For each target, libFuzzer's own figures over build-fuzz/corpus/TARGET (the
# fuzz program run once over it), then the line coverage of the reader's own
# sources over the same corpus: the fuzz programs built again with clang's
# source coverage into build-fuzz/coverage/, reported by llvm-cov. Run
# scripts/fuzz.sh first. Installs Debian's llvm when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
cov=$build/coverage
declare -A sources=(
  [pcx]="platform/codecs/pcx.cpp"
  [flic]="platform/codecs/flic.cpp"
  [psf]="platform/codecs/psf.cpp"
  [midi]="platform/music/smf.cpp platform/music/sequencer.cpp"
  [save]="game/records/saved_games.cpp game/state/record_codec.cpp"
  [scores]="game/records/score_b.cpp game/state/record_codec.cpp"
  [uinfo]="game/records/user_scr.cpp"
  [picture]="platform/graph/picture_kit.cpp game/toolkit/picture_loader.cpp"
)
"$root/scripts/install-deps.sh" llvm
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pcx flic psf midi save scores uinfo picture)

flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$cov" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVANT_FUZZ=ON -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate >/dev/null
cmake --build "$cov" --parallel 4 --target "${targets[@]/#/fuzz_}" >/dev/null

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  echo "== $target: $(find "$corpus" -type f | wc -l) inputs, $(du -sh "$corpus" | cut -f1)"
  "$build/bin/fuzz_$target" -runs=0 -rss_limit_mb=4096 "$corpus" 2>&1 | grep -m1 INITED
  LLVM_PROFILE_FILE=$cov/$target.profraw "$cov/bin/fuzz_$target" -runs=0 -rss_limit_mb=4096 \
    "$corpus" >/dev/null 2>&1
  llvm-profdata merge -sparse "$cov/$target.profraw" -o "$cov/$target.profdata"
  report=(llvm-cov report "$cov/bin/fuzz_$target" -instr-profile="$cov/$target.profdata")
  # shellcheck disable=SC2086 # the sources are words
  (cd "$root" && "${report[@]}" ${sources[$target]} &&
    "${report[@]}" -show-functions ${sources[$target]} | awk '
      # The files hold more than the reader (writers, screens): the functions
      # the corpus entered at all are the reader it reached.
      function share(all, missed) {
        return sprintf("%d of %d (%.1f%%)", all - missed, all, all ? 100 * (all - missed) / all : 100)
      }
      $1 != "TOTAL" && $2 ~ /^[0-9]+$/ && $3 < $2 { n++; r += $2; mr += $3; l += $5; ml += $6; b += $8; mb += $9 }
      END { printf "functions entered: %d; their lines %s, regions %s, branches %s\n",
              n, share(l, ml), share(r, mr), share(b, mb) }')
done
