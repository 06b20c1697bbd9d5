#!/usr/bin/env bash
# The game in a web page.
#   ./scripts/web.sh            installs what is missing, builds the page into build-web/page
#   ./scripts/web.sh serve [PORT]  builds, then serves the page on http://127.0.0.1:PORT/ (8000)
#   ./scripts/web.sh test       builds, then plays the page in headless Chromium (tests/web)
# The page needs a native build for its tools and data files (build/, or
# $ZORVANT_BUILD_DIR) and three libraries compiled from Debian's source
# packages (AdPlug, zlib, libpng), which are fetched with apt-get source and
# built once per version in a cache folder ($ZORVANT_WEB_CACHE, default
# ~/.cache/zorvant-web).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=${ZORVANT_BUILD_DIR:-$root/build}
web=${ZORVANT_WEB_BUILD_DIR:-$root/build-web}
cache=${ZORVANT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvant-web}
command=${1:-build}
# Emscripten's tools are JavaScript run by the machine's Node.
export NODE_PATH=/usr/share/nodejs
# Debian ships emscripten's system libraries prebuilt in a frozen cache, which every
# user reads as it is (a user's own cache would be empty and refused).

case $command in
  build | serve) "$root/scripts/install-deps.sh" emscripten dpkg-dev ;;
  test) "$root/scripts/install-deps.sh" emscripten dpkg-dev chromium python3-websocket python3-pil ;;
  *)
    echo "usage: $0 [build | serve [PORT] | test]" >&2
    exit 2
    ;;
esac

# The source packages, from the deb-src lines of the suites the machine's
# own apt lists, in an apt folder of the cache's (no root needed).
fetch_sources() {
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$cache/sources"
  rm -f "$apt/sources.list.d/"*
  local found=false
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
    found=true
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources.list"
    [ -s "$apt/sources.list" ] && found=true
  fi
  $found || {
    echo "no apt sources to take the source packages from" >&2
    exit 1
  }
  apt_options=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Get::List-Cleanup=0
    -o Debug::NoDropPrivs=1 -o APT::Sandbox::User=root)
  touch "$apt/sources.list"
  apt-get -q "${apt_options[@]}" update >/dev/null
  versions=""
  for package in adplug zlib libpng1.6; do
    local version
    version=$(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -1)
    [ -n "$version" ] || {
      echo "no source package $package in the machine's apt sources" >&2
      exit 1
    }
    versions="$versions $package=$version"
    local folder=$cache/sources/$package-$version
    if [ ! -f "$folder/.unpacked" ]; then
      rm -rf "$folder"
      mkdir -p "$folder"
      (cd "$folder" && apt-get -q "${apt_options[@]}" source --download-only "$package=$version" >/dev/null &&
        dpkg-source --no-check -x ./*.dsc tree >/dev/null)
      touch "$folder/.unpacked"
    fi
    eval "${package//[.0-9]/}_source=\$folder/tree"
  done
}

# The libraries, compiled once per set of source versions.
build_deps() {
  local key
  key=$(echo "$versions $(em++ --version | head -1)" | md5sum | cut -c1-12)
  deps=$cache/deps-$key
  if [ ! -f "$deps/.built" ]; then
    rm -rf "$deps" "$cache/deps-build"
    emcmake cmake -S "$root/platform/web/deps" -B "$cache/deps-build" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
      -DADPLUG_SOURCE="$adplug_source" -DZLIB_SOURCE="$zlib_source" -DPNG_SOURCE="$libpng_source" >/dev/null
    cmake --build "$cache/deps-build" --parallel "$(nproc)" >/dev/null
    cmake --install "$cache/deps-build" >/dev/null
    touch "$deps/.built"
  fi
}

build_page() {
  # The tools that make the generated sources, and the data files.
  ZORVANT_BUILD_TARGETS="bankgen fontgen game_data" "$root/scripts/build.sh"
  emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZORVANT_HOST_BUILD="$host" -DZORVANT_WEB_DEPS="$deps" >/dev/null
  cmake --build "$web" --parallel "$(nproc)"
}

fetch_sources
build_deps
build_page

case $command in
  serve)
    port=${2:-8000}
    echo "The game is at http://127.0.0.1:$port/ (Ctrl+C ends the server)"
    exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$web/page" "$port"
    ;;
  test)
    # Debian's Python, with the driver's packages from Debian.
    exec /usr/bin/python3 "$root/tests/web/browser_test.py" "$web/page"
    ;;
esac
