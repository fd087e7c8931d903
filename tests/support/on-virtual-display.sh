#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, then stops the display.
#
#   on-virtual-display.sh WxHxDEPTH COMMAND [ARGS...]
#
# Xvfb picks a free display number itself and reports it on a file descriptor (-displayfd): its
# lock file is taken atomically, so any number of runs started at once, by one ctest or by
# several, each get their own display. (xvfb-run -a looks for a free number first and starts the
# server after, and two runs that look at once start on the same one.)
# -noreset: by default the server resets when its last client leaves, and a client that connects
# meanwhile is refused. A test that asks the screen's size (connect, leave) and then opens its
# window met that on a loaded machine.
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
# The number ends with a newline once it is written whole.
named() { [ "$(wc -l <"$dir/display")" -ge 1 ]; }
for _ in $(seq 300); do
  if named; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "on-virtual-display: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 2
  fi
  sleep 0.1
done
if ! named; then
  echo "on-virtual-display: Xvfb named no display within 30 s" >&2
  exit 2
fi
DISPLAY=:$(head -n1 "$dir/display")
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
