#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the workstation and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)"
if [ -x "$root/build/src/shell/ostrevant3d" ]; then
  exec "$root/build/src/shell/ostrevant3d"
fi
echo "Built the libraries, tools and tests; the desktop program itself is not built yet."
echo "Try the fixture writer: $root/build/tools/spikefile_writer /tmp/demo.mtt --count 1000"
