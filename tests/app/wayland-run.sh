#!/usr/bin/env bash
# The program started on a Wayland desktop that has XWayland: a headless weston
# for the desktop, Xvfb for XWayland, WAYLAND_DISPLAY and XDG_SESSION_TYPE set as a
# GNOME session sets them, QT_QPA_PLATFORM not. Its windows must be X windows, or
# the picture menu, the recorder and the dialogs could not be placed.
# Usage: wayland-run.sh PROGRAM CONTENT
set -u
program=$1
content=$2
for tool in weston xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps --test)"; exit 1; }
done
plugin=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -1)
[ -n "$plugin" ] || { echo "Qt's Wayland platform (qt6-wayland) is needed (scripts/install-deps --test)"; exit 1; }

if [ -z "${LIRABEL_IN_XVFB:-}" ]; then
  exec env LIRABEL_IN_XVFB=1 xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi

run=$(mktemp -d)
chmod 700 "$run"
trap 'kill "${app:-}" "${compositor:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$run"' EXIT
export XDG_RUNTIME_DIR=$run HOME=$run XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data
export PULSE_SERVER=unix:$run/no-server
unset QT_QPA_PLATFORM

. "$(dirname "${BASH_SOURCE[0]}")/../support/wait-until.sh"

weston --backend=headless-backend.so --socket=lirabel-wayland --idle-time=0 >"$run/weston.log" 2>&1 &
compositor=$!
wait_until 10 test -S "$run/lirabel-wayland" || { echo "weston did not start:"; cat "$run/weston.log"; exit 1; }

WAYLAND_DISPLAY=lirabel-wayland XDG_SESSION_TYPE=wayland "$program" --content "$content" >"$run/app.log" 2>&1 &
app=$!
# The main window comes after the splash; the wait ends early if the program does.
window_or_gone() { xwininfo -root -tree | grep -q '"Lirabel": ("lirabel"' || ! kill -0 "$app" 2>/dev/null; }
if wait_until 15 window_or_gone && kill -0 "$app" 2>/dev/null; then
  echo "the main window is an X window:"
  xwininfo -root -tree | grep '("lirabel"'
  exit 0
fi
echo "no X window named Lirabel; the program said:"
cat "$run/app.log"
exit 1
