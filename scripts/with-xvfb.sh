#!/usr/bin/env bash
# Runs the given command under a private Xvfb display and exits with the command's status.
set -uo pipefail

if (($# == 0)); then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd makes Xvfb pick a free display number itself and write it once it accepts clients,
# so there is no race between choosing a number and another server taking it.
# -noreset: by default the server resets when its last client disconnects, and a client that
# connects during the reset is dropped ("cannot open display"); a test that kills its only
# client and starts the next one at once hit that under load.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!

display=""
read -r -t 20 display <"$work/display"
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display"
"$@"
status=$?
exit "$status"
