#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the game and the tests
# need and the machine lacks, and the packages named as arguments (what one
# script alone needs). With --play first, only what building and playing
# the game need. Works as root and through sudo.
#   install-deps.sh [--play] [PACKAGE...]
set -euo pipefail

# The compiler, CMake, SDL2, AdPlug, libpng, zlib and the console fonts.
play=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libadplug-dev libbinio-dev libpng-dev zlib1g-dev
  console-setup-linux
)
# The tests, the sanitizers, the format check, the window tests' X server and
# window manager, the sound tests' sound server, the desktop files' validators.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth openbox
  pulseaudio pulseaudio-utils
  clang-format
  desktop-file-utils appstream groff-base
)

packages=("${play[@]}")
if [ "${1:-}" = "--play" ]; then
  shift
else
  packages+=("${tests[@]}")
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
