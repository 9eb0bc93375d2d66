#!/usr/bin/env bash
# install-packages.sh runs apt only when a package of its list is missing, and then
# installs just the missing ones. apt-get and sudo are stubs that record their calls;
# dpkg-query is the machine's own (every listed package is installed where the tests
# run), then a stub that reports packages missing.
# Usage: install-packages-test.sh <path of install-packages.sh>
set -euo pipefail
script="$1"
list="$(dirname "$script")/debian-packages.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
calls="$work/calls"
mkdir "$work/bin"
for tool in apt-get sudo; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s"\n' "$tool" "$calls" > "$work/bin/$tool"
done
chmod +x "$work/bin/"*
fail() { echo "FAIL: $*" >&2; [ -f "$calls" ] && sed 's/^/  called: /' "$calls" >&2; exit 1; }

# Everything installed: nothing of apt, no root asked for.
PATH="$work/bin:$PATH" bash "$script" || fail "the script failed with every package installed"
[ ! -s "$calls" ] || fail "apt-get or sudo was called with every package installed"

# One package never installed and one removed with its configuration left behind.
mapfile -t packages < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")
gone="${packages[-2]}"
removed="${packages[-1]}"
cat > "$work/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
package="\${@: -1}"
case "\$package" in
  "$gone") echo "dpkg-query: no packages found matching \$package" >&2; exit 1 ;;
  "$removed") printf 'deinstall ok config-files' ;;
  *) printf 'install ok installed' ;;
esac
STUB
chmod +x "$work/bin/dpkg-query"
PATH="$work/bin:$PATH" bash "$script" || fail "the script failed with packages missing"
grep -q "apt-get update$" "$calls" || fail "apt-get update was not called"
grep -q "apt-get install -y --no-install-recommends $gone $removed$" "$calls" ||
  fail "apt-get install was not called with just $gone and $removed"
echo "ok"
