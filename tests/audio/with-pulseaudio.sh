#!/usr/bin/env bash
# Runs a command against a private, headless PulseAudio server whose only sink is a
# null sink, so audio tests neither need nor disturb a desktop's sound server.
# Usage: with-pulseaudio.sh COMMAND [ARGS...]
set -u

# Exit status 77 tells CTest the test was skipped: a desktop whose sound server is
# PipeWire's has no PulseAudio server to start. CI sets LIRABEL_REQUIRE_PULSEAUDIO=1
# so that there it is a failure.
if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
  echo "with-pulseaudio.sh: pulseaudio and pactl are needed (scripts/install-deps --test); skipped" >&2
  [ "${LIRABEL_REQUIRE_PULSEAUDIO:-}" = 1 ] && exit 1
  exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/lirabel-pulse.XXXXXX")
server_pid=
reader_pid=

cleanup() {
  if [ -n "$reader_pid" ]; then
    kill "$reader_pid" 2>/dev/null
    wait "$reader_pid" 2>/dev/null
  fi
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/runtime" "$dir/home"
chmod 700 "$dir/runtime"
socket="$dir/runtime/native"

# HOME points into the private folder so the server's cookie and state never land in
# the real home. PulseAudio only warns when started as root outside system mode, and
# anonymous authentication spares the clients the cookie.
HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime/pulse" \
  pulseaudio -n --daemonize=no --system=false --use-pid-file=false \
    --exit-idle-time=-1 --disallow-exit \
    --log-target=stderr --log-level=error \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    --load="module-null-sink sink_name=null" \
    --load="module-always-sink" \
    >"$dir/server.log" 2>&1 &
server_pid=$!

export PULSE_SERVER="unix:$socket"
export XDG_RUNTIME_DIR="$dir/runtime"
export PULSE_RUNTIME_PATH="$dir/runtime/pulse"
export PULSE_COOKIE="$dir/home/.config/pulse/cookie"
# Tells a program that re-runs itself through this script that it is inside.
export LIRABEL_PRIVATE_PULSEAUDIO=1

. "$(dirname "${BASH_SOURCE[0]}")/../support/wait-until.sh"
answers_or_died() { ! kill -0 "$server_pid" 2>/dev/null || pactl info >/dev/null 2>&1; }
if ! wait_until 10 answers_or_died || ! kill -0 "$server_pid" 2>/dev/null; then
  echo "with-pulseaudio.sh: the private PulseAudio server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi

# Left alone, the null sink renders its idle silence in 2-second blocks and a new
# stream is heard only when the current block ends. A low-latency reader on its
# monitor keeps it ticking like a sound card, so streams start at once.
parec --device=null.monitor --latency-msec=20 >/dev/null 2>&1 &
reader_pid=$!
ticking() {
  local latency
  latency=$(pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)
  [ -n "$latency" ] && [ "$latency" -lt 100000 ]
}
wait_until 5 ticking

"$@"
status=$?
exit $status
