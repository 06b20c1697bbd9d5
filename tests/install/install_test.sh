#!/usr/bin/env bash
# Installs the build into a new prefix and checks what arrives: the programs,
# every data file, the launcher (which plays from the player's own folder),
# the desktop entry and the metainfo (through their validators), the icon at
# every size and the man page (through groff's warnings).
#   install_test.sh <build folder> <scratch folder>
set -euo pipefail
build=$1
scratch=$2
prefix=$scratch/prefix
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
app=org.zorvant.zorvant_ii

for program in libexec/zorvant/ZORVANT_II libexec/zorvant/ZINTRO bin/zorvant; do
  [ -x "$prefix/$program" ] || fail "$program is not installed"
done
for file in "$build"/run/*; do
  name=$(basename "$file")
  case $name in ZINTRO | ZORVANT_II) continue ;; esac
  cmp -s "$file" "$prefix/share/zorvant/$name" || fail "the data file $name is not installed"
done

desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
metainfo=$prefix/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net --pedantic --explain "$metainfo" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net --pedantic "$metainfo")"
# Clean of the pedantic notes too.
notes=$(appstreamcli validate --no-net --pedantic "$metainfo" | grep -E '^[EWIP]:' || true)
[ -z "$notes" ] || fail "appstreamcli's notes: $notes"
grep -q "StartupWMClass=$app\$" "$prefix/share/applications/$app.desktop" ||
  fail "the desktop entry's StartupWMClass is not the window's class $app"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

man=$prefix/share/man/man6/zorvant.6
warnings=$(groff -man -ww -z "$man" 2>&1) || fail "groff cannot read the man page"
[ -z "$warnings" ] || fail "the man page: $warnings"

# The installed programs answer from where they lie.
version=$("$prefix/libexec/zorvant/ZINTRO" --version)
[[ $version == "ZINTRO "* ]] || fail "ZINTRO --version said: $version"

# The launcher plays from the player's own folder: it brings the installed data
# files there, a changed one afresh, and leaves the player's files alone.
home=$scratch/home
folder=$home/.local/share/zorvant
mkdir -p "$folder"
echo "an old picture" >"$folder/BLOCKS.ZIM"
echo "the player's own" >"$folder/SCORE.HSC"
version=$(env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/zorvant" --version)
[[ $version == "ZORVANT_II "* ]] || fail "zorvant --version said: $version"
cmp -s "$folder/BLOCKS.ZIM" "$prefix/share/zorvant/BLOCKS.ZIM" || fail "BLOCKS.ZIM was not renewed"
cmp -s "$folder/GMENU.SQC" "$prefix/share/zorvant/GMENU.SQC" || fail "GMENU.SQC was not brought"
[ "$(cat "$folder/SCORE.HSC")" = "the player's own" ] || fail "the player's score table changed"
[ ! -e "$folder/ZORVANT_II" ] || fail "the program was put in the player's folder"

# Later starts copy only what differs from the installation: nothing when
# nothing changed; a changed installed file, a copy edited in place (its size
# and time kept) or removed, each brought afresh alone.
start() { env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/zorvant" --version >/dev/null; }
inodes() { stat -c '%n %i' "$folder"/*; }
start
before=$(inodes)
start
[ "$(inodes)" = "$before" ] || fail "a start with nothing changed copied files"
edit_copy() {
  touch -r "$folder/BG2.ZIM" "$scratch/time"
  printf 'X' | dd of="$folder/BG2.ZIM" bs=1 seek=5 conv=notrunc status=none
  touch -r "$scratch/time" "$folder/BG2.ZIM"
}
remove_copy() { rm "$folder/ZM1.SQC"; }
new_version() { printf 'a new version' >"$prefix/share/zorvant/ZM2.SQC"; }
for change in "edit_copy BG2.ZIM" "remove_copy ZM1.SQC" "new_version ZM2.SQC"; do
  read -r how name <<<"$change"
  $how
  start
  cmp -s "$folder/$name" "$prefix/share/zorvant/$name" || fail "$how: $name was not brought afresh"
  [ "$(inodes | grep -v "/$name ")" = "$(echo "$before" | grep -v "/$name ")" ] ||
    fail "$how: files that had not changed were copied"
  before=$(inodes)
done
[ "$(cat "$folder/SCORE.HSC")" = "the player's own" ] || fail "the player's score table changed"
XDG_DATA_HOME=$scratch/data HOME="$home" "$prefix/bin/zorvant" --help >/dev/null
[ -f "$scratch/data/zorvant/BLOCKS.ZIM" ] || fail "XDG_DATA_HOME is not the game folder's home"
echo "installed and validated in $prefix"
