#!/usr/bin/env bash
# Checks a Debian package `make package` made: what it declares (maintainer, no
# placeholder site, the libraries and fonts it needs and none of the build's
# tools, its size), and what it holds, unpacked with dpkg-deb -x into a temporary
# folder (nothing is installed): the content with its shared recordings, and no
# link leading nowhere. What the installed program does is the suite's
# install_layout test, on the same tree.
# Usage: test-package.sh DEB
set -u
deb=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/lirabel-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB, $(dpkg-deb -c "$deb" | wc -l) entries"

maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "Maintainer: $maintainer"
grep -q 'example\.' <<<"$maintainer" && fail "a placeholder address as the maintainer"
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "a Homepage field, with no site"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The synthetic French voice speaks a teacher's own topics at run time.
for p in fonts-noto-color-emoji fonts-comic-neue fonts-liberation2 fonts-dejavu-core qt6-qpa-plugins \
  libqt6widgets6 libpulse0 libsndfile1 libespeak-ng1 espeak-ng-data; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done
for p in qt6-base-dev libespeak-ng-dev cmake; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" && fail "Depends names $p, which only the build needs"
done
size=$(dpkg-deb -f "$deb" Installed-Size)
echo "Installed-Size: $size KiB"
# The pack's own limit, with the program beside it: 100 MB since the pictures'
# sharp copies for large screens (some 12 MB) came in; 80 MB before them.
[ "$size" -le $((100000000 / 1024)) ] || fail "installed size $size KiB is above 100 MB"

root=$work/root
dpkg-deb -x "$deb" "$root"
[ "$(find "$root/usr/share/lirabel/Sounds" -type l | wc -l)" -gt 0 ] || fail "the package shares no recording"
[ -f "$root/usr/share/lirabel/guide.html" ] || fail "no teachers' guide in the package"
broken=$(find "$root" -xtype l)
[ -z "$broken" ] || fail "links that lead nowhere: $broken"

[ "$failures" -eq 0 ]
