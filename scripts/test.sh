#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the format and layer
# checks, then the whole suite twice: as built for playing (gcc, in build/),
# followed by the web page in headless Chromium (scripts/web.sh test), and
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang, in
# build-sanitize/), so the tree also stays warning-free with both compilers.
#   ./scripts/test.sh              everything
#   ./scripts/test.sh --sanitize   only the sanitizer build and run
# Further arguments go to ctest (e.g. -R Pattern).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
plain=true
if [ "${1:-}" = "--sanitize" ]; then
  plain=false
  shift
fi

"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

run_suite() {
  (
    cd "$1"
    shift
    # The window tests need a display; give them a virtual one when none is set.
    if [ -z "${DISPLAY:-}" ]; then
      xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
    else
      ctest --output-on-failure --parallel "$(nproc)" "$@"
    fi
  )
}

# The tests, benchmarks and galleries are built only on request.
export ZORVANT_CMAKE_ARGS="-DZORVANT_TESTS=ON ${ZORVANT_CMAKE_ARGS:-}"

if $plain; then
  "$root/scripts/build.sh"
  run_suite "${ZORVANT_BUILD_DIR:-$root/build}" "$@"
  echo "The web page, built with emscripten and played in headless Chromium"
  "$root/scripts/web.sh" test
fi

echo "The suite again, under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize=${ZORVANT_SANITIZE_BUILD_DIR:-$root/build-sanitize}
CC=clang CXX=clang++ ZORVANT_BUILD_DIR=$sanitize \
  ZORVANT_CMAKE_ARGS="$ZORVANT_CMAKE_ARGS -DZORVANT_SANITIZE=ON" "$root/scripts/build.sh"
# Nothing is suppressed; see ZORVANT_WINDOW_TEST_PROPERTIES in cmake/ZorvantTesting.cmake
# for the processes that open a real window.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The soak player's pieces, fewer under the sanitizers' cost.
export ZORVANT_SOAK_PIECES=${ZORVANT_SOAK_PIECES:-1500}
run_suite "$sanitize" "$@"
