#!/usr/bin/env bash
# The workstation takes no command-line arguments: started with Qt's own options (an
# unknown platform among them, which Qt would refuse at once) it starts as without them.
# It has started once its network log exists in the folder it was started from.
# Usage (on a display of its own): with-xvfb.sh program-arguments-test.sh <ostrevant3d>
set -euo pipefail
program="$1"
work="$(mktemp -d)"
pid=""
trap 'if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
"$program" -platform nonexistent -reverse -style windows >"$work/out" 2>&1 &
pid=$!
until [ -f NetLog.txt ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program ended before it started:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  sleep 0.2
done
