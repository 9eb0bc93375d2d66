#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the workstation and starts it. Only the program
# and the two helpers it is tried with are built, not the tests and benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)" --target ostrevant3d spikefile_writer acq_standin
echo "A recording to try: $root/build/tools/spikefile_writer /tmp/demo.mtt --demo --count 20000"
exec "$root/build/src/shell/qt/ostrevant3d"
