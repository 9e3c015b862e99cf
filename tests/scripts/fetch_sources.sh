#!/bin/bash
# Checks which source versions fetch-sources.sh unpacks, and what it says: the system's version in
# silence; where the archive has lost that one, the newest that it has, in one warning line, and
# on later runs the same line without asking the archive again. It needs Debian's archive.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "${0##*/}: $*" >&2
  failures=$((failures + 1))
}

# Runs the script on a private cache, with the fake apt-get below in front of the real one.
fetch() { PATH="$work/bin:$PATH" KOVRA_CACHE=$work/cache "$root/scripts/fetch-sources.sh" "$@" 2>&1; }
built() { dpkg-parsechangelog -l "$work/cache/src/$1/debian/changelog" -S Version; }
# The source version of a binary package that the system has, of any architecture.
installed() { dpkg-query -W -f '${source:Version}\n' "$1" | head -n 1; }

# An apt-get that cannot fetch the source of one version, as from an archive whose files are gone,
# and that notes each call.
gone=$(installed zlib1g)
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<EOF
#!/bin/bash
echo "\$*" >>"$work/calls"
if [[ " \$* " == *" source "*"=$gone "* ]]; then
  echo "E: Failed to fetch zlib_$gone.dsc  404  Not Found" >&2
  exit 100
fi
exec /usr/bin/apt-get "\$@"
EOF
chmod +x "$work/bin/apt-get"

output=$(fetch zlib)
older=$(built zlib)
warning="fetch-sources.sh: warning: the source of zlib $gone, which the system has, cannot be fetched, so the build uses $older"
[[ $older != "$gone" ]] || fail "unpacked zlib $gone, which could not be fetched"
[[ $output == "Fetching the source of zlib $gone"$'\n'"$warning" ]] ||
  fail "when zlib $gone cannot be fetched, it said:"$'\n'"$output"

rm "$work/calls"
output=$(fetch zlib)
[[ $output == "$warning" ]] || fail "on the second run, it said:"$'\n'"$output"
[[ ! -f $work/calls ]] || fail "the second run asked the archive again"

# A package whose system version the archive has: libjpeg-turbo's is Debian 12's own.
wanted=$(installed libjpeg62-turbo)
output=$(fetch libjpeg-turbo)
[[ $output == "Fetching the source of libjpeg-turbo $wanted" ]] ||
  fail "fetching libjpeg-turbo $wanted, it said:"$'\n'"$output"
[[ $(built libjpeg-turbo) == "$wanted" ]] || fail "unpacked libjpeg-turbo $(built libjpeg-turbo)"

((failures == 0)) || exit 1
echo "${0##*/}: passed"
