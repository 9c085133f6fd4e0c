#!/usr/bin/env bash
# Makes the Debian package with CPack, checks what it declares, unpacks it with
# dpkg-deb -x into a temporary root (nothing is installed into the machine) and
# starts the program from there: it must find its content through
# ../share/lirabel, load a topic and play a word on a private sound server.
# Usage: test-package.sh BUILD WITH_PULSEAUDIO
set -u
build=$1
with_pulseaudio=$2
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "package_deb: $tool is needed (apt-get install dpkg-dev file); skipped"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/lirabel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# gzip in place of the package's xz: the same package, made a minute sooner.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/out/lirabel_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"
grep -E "^(CPack|--).*(Installed-Size|generated)" "$work/cpack.log"

maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "Maintainer: $maintainer"
grep -q 'example\.' <<<"$maintainer" && fail "a placeholder address as the maintainer"
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "a Homepage field, with no site"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in fonts-noto-color-emoji fonts-comic-neue fonts-liberation2 fonts-dejavu-core qt6-qpa-plugins \
  libqt6widgets6 libpulse0 libsndfile1; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done
for p in qt6-base-dev libespeak-ng1 cmake; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" && fail "Depends names $p, which only the build needs"
done
size=$(dpkg-deb -f "$deb" Installed-Size)
echo "Installed-Size: $size KiB"
[ "$size" -le $((80000000 / 1024)) ] || fail "installed size $size KiB is above 80 MB"

root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(find "$root/usr/share/lirabel/Sounds" -type l | wc -l)" -gt 0 ] || fail "the package shares no recording"
broken=$(find "$root" -xtype l)
[ -z "$broken" ] || fail "links that lead nowhere: $broken"

mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
out=$(bash "$with_pulseaudio" "$root/usr/bin/lirabel" --try-topic Pets 2>"$work/err")
status=$?
cat "$work/err"
echo "$out"
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || fail "the unpacked program ended with status $status"
share=$(realpath "$root/usr/share/lirabel")
grep -qx "content $share" <<<"$out" || fail "content not taken from $share"
grep -qx "topic Pets [0-9]* words" <<<"$out" || fail "topic Pets not loaded"
grep -qx "played $share/Sounds/Pets/Pets0.wav" <<<"$out" || fail "the first word of Pets did not play"

# A folder lacking Sounds is refused by the unpacked program too, in one line.
mkdir -p "$work/own/Data" "$work/own/Pictures"
"$root/usr/bin/lirabel" --content "$work/own" >/dev/null 2>"$work/err"
status=$?
[ "$status" -ne 0 ] && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "--content without Sounds: status $status, $(cat "$work/err")"

[ "$failures" -eq 0 ]
