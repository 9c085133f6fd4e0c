#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR, the tree the Debian package holds:
# the desktop entry and the AppStream file pass their validators, the icon is there
# in every size, the content is all there, byte for byte, with shared recordings
# installed once, and the installed program, started from there, finds its content
# through ../share/lirabel, loads a topic and plays a word on a private sound
# server. (The package itself is made and checked by `make package`.)
# Usage: test-install.sh BUILD WITH_PULSEAUDIO
set -u
build=$1
with_pulseaudio=$2
for tool in desktop-file-validate appstreamcli file; do
  if ! command -v "$tool" >/dev/null; then
    echo "install_layout: $tool is needed (scripts/install-deps --test); skipped"
    exit 77
  fi
done
root=$(mktemp -d "${TMPDIR:-/tmp}/lirabel-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || { cat "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
usr=$root/usr
share=$usr/share/lirabel

[ -x "$usr/bin/lirabel" ] || fail "no bin/lirabel"
desktop=$(ls "$usr"/share/applications/*.desktop 2>/dev/null | grep -v '\.Voices\.desktop$')
voices=$(ls "$usr"/share/applications/*.Voices.desktop 2>/dev/null)
[ -n "$voices" ] && desktop-file-validate "$voices" || fail "the voices window's desktop entry: ${voices:-missing}"
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml 2>/dev/null)
[ -n "$desktop" ] && desktop-file-validate "$desktop" || fail "desktop entry: ${desktop:-missing}"
[ -n "$metainfo" ] && appstreamcli validate --no-net "$metainfo" || fail "AppStream metainfo: ${metainfo:-missing}"
id=$(basename "$desktop" .desktop)
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not the desktop entry's name $id"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
for size in 16 22 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $icon"
done
gzip -t "$usr/share/man/man6/lirabel.6.gz" || fail "man page"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no licence"
grep -q '^License: GPL-3.0-or-later' "$usr/share/doc/lirabel/copyright" 2>/dev/null || fail "no copyright file"

# Every file of the pack is installed with the same bytes (diff follows the links).
for folder in Data Pictures Sounds; do
  [ -d "$share/$folder" ] || fail "no $folder in $share"
  diff -r -q "$build/$folder" "$share/$folder" >/dev/null || fail "$folder differs from the pack"
done
[ -f "$share/README.md" ] || fail "no README.md beside the content"
# The teachers' guide the Help window opens: the README's sections for teachers,
# as a page, without the developers' build commands.
guide=$share/guide.html
grep -q "For teachers: your own voice" "$guide" 2>/dev/null || fail "no teachers' guide beside the content"
grep -q "For teachers: the activities" "$guide" 2>/dev/null || fail "the guide lacks the activities"
! grep -q -e "For developers" -e "make package" "$guide" 2>/dev/null || fail "the guide holds the developers' sections"
cmp -s "$build/vocabulary.html" "$share/vocabulary.html" || fail "the vocabulary sheet is not installed as made"
ls "$share"/said/*.txt >/dev/null 2>&1 || fail "no said lists"
links=$(find "$share" -type l | wc -l)
[ "$links" -gt 0 ] || fail "no recording is shared"
broken=$(find "$share" -xtype l)
[ -z "$broken" ] || fail "links that lead nowhere: $broken"
escaping=$(find "$share" -type l -lname '/*')
[ -z "$escaping" ] || fail "absolute links: $escaping"

echo "installed: $(find "$share" -type f | wc -l) files, $links links, $(du -sm "$root" | cut -f1) MB"

mkdir -p "$root/config"
out=$(XDG_CONFIG_HOME=$root/config QT_QPA_PLATFORM=offscreen \
  bash "$with_pulseaudio" "$usr/bin/lirabel" --try-topic Pets 2>"$root/err")
status=$?
cat "$root/err"
echo "$out"
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
real_share=$(realpath "$share")
grep -qx "content $real_share" <<<"$out" || fail "content not taken from $real_share"
grep -qx "topic Pets [0-9]* words" <<<"$out" || fail "topic Pets not loaded"
grep -qx "played $real_share/Sounds/Pets/Pets0.wav" <<<"$out" || fail "the first word of Pets did not play"

# A folder lacking Sounds is refused by the installed program too, in one line.
mkdir -p "$root/own/Data" "$root/own/Pictures"
XDG_CONFIG_HOME=$root/config QT_QPA_PLATFORM=offscreen "$usr/bin/lirabel" --content "$root/own" >/dev/null 2>"$root/err"
status=$?
[ "$status" -ne 0 ] && [ "$(wc -l <"$root/err")" -eq 1 ] || fail "--content without Sounds: status $status, $(cat "$root/err")"

[ "$failures" -eq 0 ]
