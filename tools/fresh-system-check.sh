#!/usr/bin/env bash
# Proves the README's two commands on a Debian 12 system that never had anything installed
# by hand. It makes a minimal Debian 12 root with mmdebstrap (from this machine's configured
# Debian mirror), copies a clean clone of the repository's HEAD into it, and there, as a new
# user would:
#   1. runs `bash tools/start-workstation.sh` on a private Xvfb: it installs the packages
#      of tools/debian-packages.txt, builds and starts the program, which must still be
#      running after a minute;
#   2. runs `bash .ci/run` (stage 1 only unless --all: build and run every test).
# Needs root (mmdebstrap, chroot, mounts) and the mmdebstrap package. Takes a while; not
# part of .ci/run.
#
# Usage: tools/fresh-system-check.sh [--all] [--keep] [work-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
stages="1"
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --all) stages=""; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
work="${1:-$(mktemp -d /var/tmp/ostrevant-fresh.XXXXXX)}"
mkdir -p "$work"
[ "$(id -u)" -eq 0 ] || { echo "fresh-system-check: run as root" >&2; exit 2; }
command -v mmdebstrap >/dev/null || { echo "fresh-system-check: needs mmdebstrap (apt-get install mmdebstrap)" >&2; exit 2; }

rootfs="$work/root"
cleanup() { if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "kept $work"; fi; }
trap cleanup EXIT

# The machine's own Debian sources, so the root fetches from the same mirror.
sources="$(ls /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 || true)"
[ -n "$sources" ] || sources=/etc/apt/sources.list
echo "== minimal Debian 12 root in $rootfs (sources: $sources)"
mmdebstrap --variant=minbase --include=ca-certificates bookworm "$rootfs" "$sources"

echo "== clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git clone --quiet --no-hardlinks "$repo" "$rootfs/root/ostrevant"
git -C "$rootfs/root/ostrevant" checkout --quiet "$(git -C "$repo" rev-parse HEAD)"
cp /etc/resolv.conf "$rootfs/etc/resolv.conf"

# What runs inside the root, as a new user would type it.
cat >"$rootfs/root/check.sh" <<'INNER'
set -euo pipefail
cd /root/ostrevant
# The program built here: the root shares the machine's processes, among them any other
# ostrevant3d, and one that ends while the list is read is passed over.
running() {
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2>/dev/null)" = /root/ostrevant/build/src/shell/qt/ostrevant3d ]; then echo "${p#/proc/}"; return; fi
  done
}
echo "== installed before the README: $(dpkg -l | grep -c '^ii') packages"
echo "== README command 1: bash tools/start-workstation.sh (on a private Xvfb)"
# The private display needs Xvfb, one of the packages the command installs: install first.
bash tools/install-packages.sh >/dev/null
tools/with-xvfb.sh bash tools/start-workstation.sh >/tmp/start.log 2>&1 &
job=$!
while kill -0 "$job" 2>/dev/null && [ -z "$(running)" ]; do sleep 2; done
sleep 30
program="$(running)"
if [ -z "$program" ]; then tail -30 /tmp/start.log; echo "the workstation did not start or did not stay"; exit 1; fi
echo "== the workstation was running 30 s after it started"
kill "$program"; wait "$job" || true
echo "== README command 2: bash .ci/run $1"
bash .ci/run $1
INNER

# A private mount namespace: the mounts vanish with it, whatever happens.
unshare --mount --fork bash -euo pipefail -c '
  r="$1"
  mount --rbind /dev "$r/dev"
  mount -t proc proc "$r/proc"
  mount -t sysfs sys "$r/sys"
  mount -t tmpfs tmp "$r/tmp"
  chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /root/check.sh "$2"
' fresh "$rootfs" "$stages"
echo "== fresh system check passed"
