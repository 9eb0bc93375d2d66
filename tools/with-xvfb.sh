#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server. The server picks a free
# display number itself (-displayfd), so parallel runs on one machine never share or
# steal a display the way `xvfb-run -a` can when two start at once. -noreset: an X server
# resets when its last client leaves and refuses connections meanwhile, which fails
# test programs that start at that moment.
set -euo pipefail
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
"$@"
