#!/usr/bin/env bash
# Installs the Debian packages the workstation and its tests need (tools/debian-packages.txt).
# Only missing packages are installed: when every one is there already, apt is not run,
# so a later start needs neither root nor the package mirror.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
while read -r package || [ -n "$package" ]; do
  case "$package" in ''|'#'*) continue ;; esac
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == *" ok installed"* ]] || missing+=("$package")
done < "$here/debian-packages.txt"
[ "${#missing[@]}" -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Through env, because sudo's reset environment would drop the variable and let debconf ask.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
