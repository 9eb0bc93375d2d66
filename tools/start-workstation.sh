#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the workstation and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)"
echo "A recording to try: $root/build/tools/spikefile_writer /tmp/demo.mtt --count 1000"
exec "$root/build/src/shell/qt/ostrevant3d"
