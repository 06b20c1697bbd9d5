#!/bin/sh
# bench/figures.sh [BUILD_DIR] [SECONDS]: every figure of bench/README.md that
# can be measured, each beside its reference, in one run.
#
# CPU and memory of a program idling in a window are read from outside, the
# same way for each: the CPU time of all its threads (/proc/PID/task/*/schedstat)
# over SECONDS (default 20) of wall time after a warm-up, and its resident
# memory then: all of it, and the part that is its own (not pages of shared
# libraries, such as the GL driver's, that other programs share). The audio device is open in all of them: where there is no
# display the run goes under xvfb-run with SDL's dummy audio driver, which opens
# a device as a desktop's sound server would. Installs Debian's ltris, the
# reference game, when it is missing.
set -eu

build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
warmup=3

if [ -z "${DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$seconds"
fi

ltris=/usr/games/ltris
if [ ! -x "$ltris" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y ltris >/dev/null
fi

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
    'BEGIN {printf "%-26s cpu %6.3f %%   %s\n", n, (a - b) / (s * 1e7), m}'
}

echo "== Idle in a window, audio open (SDL driver ${SDL_AUDIODRIVER:-default}), $seconds s after $warmup s"
length=$((warmup + seconds + 5))
idle "idle-cpu (our menu loop)" "$build/bench/idle-cpu" "$length"
idle "sdl-wait-cpu (bare SDL)" "$build/bench/sdl-wait-cpu" "$length"
# ltris keeps its settings in the home folder: a fresh one each run.
home=$(mktemp -d)
idle "ltris (its menu)" env HOME="$home" "$ltris"
rm -rf "$home"

# The same with a real mixer: a PulseAudio of its own on a null sink, ended by
# its process id (skipped where it cannot start).
pulse_dir=$(mktemp -d)
mkdir -p "$pulse_dir/runtime"
HOME=$pulse_dir XDG_RUNTIME_DIR=$pulse_dir/runtime pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no -L "module-null-sink sink_name=zorvant rate=48000" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$pulse_dir/native" \
  >"$pulse_dir/log" 2>&1 &
pulse=$!
for _ in $(seq 100); do [ -S "$pulse_dir/native" ] && break; sleep 0.1; done
if [ -S "$pulse_dir/native" ]; then
  echo "== The same with SDL's pulseaudio driver on a PulseAudio null sink (the server's own CPU beside)"
  server_before=$(cpu_ns "$pulse")
  idle "idle-cpu, PulseAudio" env SDL_AUDIODRIVER=pulseaudio \
    PULSE_SERVER="unix:$pulse_dir/native" "$build/bench/idle-cpu" "$length"
  server_after=$(cpu_ns "$pulse")
  awk -v a="$server_after" -v b="$server_before" -v s="$((length - 5))" \
    'BEGIN {printf "%-26s cpu %6.3f %%\n", "  the server meanwhile", (a - b) / (s * 1e7)}'
  env SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$pulse_dir/native" \
    "$build/bench/play-cpu" "$seconds" | grep "in play"
else
  echo "== PulseAudio could not start: $(tail -1 "$pulse_dir/log")"
fi
kill "$pulse" 2>/dev/null || true
wait "$pulse" 2>/dev/null || true
rm -rf "$pulse_dir"

echo "== The game in a window: start-up, in play with music ($seconds s), key to frame"
"$build/bench/play-cpu" "$seconds"
echo "-- the same on the exact FM chip (opl = nuked)"
"$build/bench/play-cpu" "$seconds" --opl nuked | grep "in play"

echo "== Key event to the program's read"
"$build/bench/key-latency" 40 | tail -1

echo "== Headless: virtual time over wall time"
"$build/bench/headless-ratio" 600 | tail -1

echo "== Headless: a whole level of the game, virtual time over wall time"
"$build/bench/headless-level" | tail -4

echo "== Music: the machine's mix over the bare chip, whole tunes"
"$build/bench/music_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true | tail -2
