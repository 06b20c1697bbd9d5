#!/bin/sh
# bench/figures.sh [BUILD_DIR] [SECONDS]: every figure of bench/README.md that
# can be measured, each beside its reference, in one run, on the programs as
# a player runs them.
#
# CPU and memory of a program in a window are read from outside, the same way
# for each: the CPU time of all its threads (/proc/PID/task/*/schedstat) over
# SECONDS (default 20) of wall time after a warm-up, and its resident memory
# then: all of it, and the part that is its own (not pages of shared
# libraries, such as the GL driver's, that other programs share). The audio
# device is open in all of them: where there is no display the run goes under
# xvfb-run, and the sound goes to a PulseAudio server of the run's own with a
# null sink, as a desktop's would take it (SDL's dummy driver where PulseAudio
# is missing). Installs what it needs from Debian: ltris (the reference game),
# pulseaudio, time.
set -eu

build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
warmup=3
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  "$root/scripts/install-deps.sh" ltris pulseaudio time >/dev/null
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$seconds"
fi

scratch=$(mktemp -d)
pulse=""
cleanup() {
  [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The sound server: a PulseAudio of the run's own, its socket in the scratch folder.
if [ -z "${SDL_AUDIODRIVER:-}" ] && command -v pulseaudio >/dev/null; then
  export XDG_RUNTIME_DIR="$scratch/runtime" PULSE_COOKIE="$scratch/runtime/cookie"
  mkdir -p "$XDG_RUNTIME_DIR"
  HOME=$scratch pulseaudio --daemonize=no --exit-idle-time=-1 -n --log-target=stderr \
    --load="module-null-sink sink_name=figures" --load=module-native-protocol-unix \
    2>"$scratch/pulse.log" &
  pulse=$!
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break
    sleep 0.2
  done
  export SDL_AUDIODRIVER=pulseaudio
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

ltris=/usr/games/ltris
program=$build/run/ZORVANT_II
launcher=$build/zorvant

# The CPU time of every thread of process $1, in nanoseconds.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d", ns}'
}

# idle NAME COMMAND...: runs COMMAND, and after the warm-up prints its CPU share
# over the window and its resident memory.
idle() {
  name=$1
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$warmup"
  before=$(cpu_ns "$pid")
  sleep "$seconds"
  after=$(cpu_ns "$pid")
  memory=$(awk '/^Rss:/ {rss = $2} /^Private_(Clean|Dirty):/ {own += $2}
                END {printf "resident %5.1f MB (its own %5.1f MB)", rss / 1024, own / 1024}' \
    /proc/"$pid"/smaps_rollup)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v a="$after" -v b="$before" -v s="$seconds" -v m="$memory" \
    'BEGIN {printf "%-34s cpu %6.3f %%   %s\n", n, (a - b) / (s * 1e7), m}'
}

# wall_ms RUNS COMMAND...: the wall time of COMMAND, best and median of RUNS, in ms.
wall_ms() {
  runs=$1
  shift
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
    i=$((i + 1))
  done | sort -n | awk '{v[NR] = $1} END {printf "best %.1f ms, median %.1f ms", v[1] / 1000, v[int((NR + 1) / 2)] / 1000}'
}

echo "== Sound: SDL driver $SDL_AUDIODRIVER; CPU over $seconds s after $warmup s"

# stats: the median and the range of the numbers on standard input.
stats() {
  sort -n | awk '{v[NR] = $1} END {printf "median %.1f (%.1f to %.1f)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

echo "== Start to the first frame in ms, 5 starts each; through the launcher with nothing to copy"
for how in "" --launcher; do
  for _ in 1 2 3 4 5; do "$build/bench/play-cpu" $how --menu 0.5 | head -1; done >"$scratch/starts"
  label=${how:-alone}
  echo "${label#--}: first frame $(awk '{print $11}' "$scratch/starts" | stats)," \
    "the window $(awk '{print $5}' "$scratch/starts" | stats)," \
    "the menu $(awk '{print $16}' "$scratch/starts" | stats)"
done
echo "the launcher's own time: zorvant --version beside ZORVANT_II --version, 20 runs"
echo "  launcher: $(wall_ms 20 env XDG_DATA_HOME="$scratch/data" "$launcher" --version)"
echo "  program:  $(wall_ms 20 "$program" --version)"

echo "== Idle: the game's menu, with its tune and with /S; the bare SDL loop; ltris"
"$build/bench/play-cpu" --menu "$seconds" | tail -1
"$build/bench/play-cpu" --menu "$seconds" /S | tail -1 | sed 's/in the menu/in the menu with \/S/'
length=$((warmup + seconds + 5))
idle "sdl-wait-cpu (bare SDL)" "$build/bench/sdl-wait-cpu" "$length"
idle "idle-cpu (a test card polling)" "$build/bench/idle-cpu" "$length"
# ltris keeps its settings in the home folder: a fresh one.
idle "ltris (its menu)" env HOME="$scratch" "$ltris"
echo "the FM chip alone playing the menu's tune (music_bench GMENU):"
"$build/bench/music_bench" "$build/run/GMENU.SQC" --benchmark_filter=woody 2>/dev/null |
  awk '/woody\/GMENU/ {printf "  %.1fx real time: %.3f %% of a core\n", $8, 100 / $8}'

echo "== In play with music, a player dropping pieces and clearing rows ($seconds s)"
"$build/bench/play-cpu" "$seconds"
echo "-- the same on the exact FM chip (opl = nuked)"
"$build/bench/play-cpu" "$seconds" --opl nuked | grep "in play"

echo "== Key event to the program's read"
"$build/bench/key-latency" 40 | tail -1

echo "== Headless: a whole level of the game in the process, virtual time over wall time"
for _ in 1 2 3 4 5; do "$build/bench/headless-level" | tail -1; done |
  sort -k2 -n | awk '{v[NR] = $2} END {printf "as a replay runs it: median %d (%d to %d)\n", v[3], v[1], v[5]}'
for _ in 1 2 3 4 5; do "$build/bench/headless-level" --logs | tail -1; done |
  sort -k2 -n | awk '{v[NR] = $2} END {printf "with the tests'"'"' logs:   median %d (%d to %d)\n", v[3], v[1], v[5]}'
"$build/bench/headless-level" | head -1
echo "-- the toolkit alone (headless-ratio 600)"
"$build/bench/headless-ratio" 600 | tail -1

echo "== The replay command: five minutes of play, replayed whole by ZORVANT_II --replay --headless"
recording=$build/bench/five-minutes.rec
if [ ! -f "$recording" ]; then
  echo "(recording it first: play-cpu 300 --record $recording)"
  "$build/bench/play-cpu" 300 --record "$recording" >/dev/null
fi
# The same recording as the game wrote it before: plain, a line for every clock read.
zcat "$recording" | awk '$0 == "zorvant-recording 2" {print "zorvant-recording 1"; next}
  begun && $1 == "c" && NF == 3 {print "c " $2; for (i = 0; i < $3; ++i) print "c 0"; next}
  {print} $0 == "begin" {begun = 1}' >"$scratch/plain.rec"
virtual=$(awk '$1 == "c" && begun {t += $2} $0 == "begin" {begun = 1} END {printf "%.1f", t / 1e6}' \
  "$scratch/plain.rec")
echo "the recording: $virtual s of the game's time, $(wc -c <"$recording") bytes compressed" \
  "($(wc -c <"$scratch/plain.rec") bytes written plain)"
mb() {
  awk -v k="$1" 'BEGIN {printf "%.1f MB", k / 1024}'
}
replay() {
  (cd "$build/run" && "$program" --replay "$1" --headless)
}
for form in "$recording" "$scratch/plain.rec"; do
  line=$(wall_ms 10 replay "$form")
  best=$(echo "$line" | awk '{print $2}')
  memory=$(cd "$build/run" && /usr/bin/time -f %M "$program" --replay "$form" --headless 2>&1 | tail -1)
  echo "$(basename "$form"): $line, ratio $(awk -v v="$virtual" -v b="$best" \
    'BEGIN {printf "%.0f", v * 1000 / b}'), most resident $(mb "$memory")"
done
# Its first 30 s alone, cut where they end: memory does not grow with the length.
awk '$1 == "c" && begun {t += $2} t > 30e6 {exit} {print} $0 == "begin" {begun = 1}' \
  "$scratch/plain.rec" >"$scratch/first-seconds.rec"
memory=$(cd "$build/run" && /usr/bin/time -f %M "$program" --replay "$scratch/first-seconds.rec" \
  --headless 2>&1 | tail -1)
echo "its first 30 s alone (plain): most resident $(mb "$memory")"
echo "the process's start alone (ZORVANT_II --version): $(wall_ms 10 "$program" --version)"

echo "== Music: the machine's mix over the bare chip, whole tunes"
"$build/bench/music_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null | tail -2
