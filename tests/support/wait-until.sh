# Sourced by the tests' shell scripts.
# wait_until SECONDS COMMAND [ARGS...]: runs the command every 20 ms until it
# succeeds (status 0) or SECONDS have passed (status 1).
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.02
  done
}
