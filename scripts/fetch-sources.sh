#!/bin/bash
# Unpacks Debian source packages, with their security patches, into the cache's src/PACKAGE: the
# version that the system has of the package's libraries, again whenever that changes.
# usage: fetch-sources.sh PACKAGE...
source "$(dirname "$0")/common.sh"
shopt -s nullglob

work=$cache/src/apt
log=$work/log
apt_options=(-qq -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work" -o "APT::Sandbox::User=$(id -un)")

# Derives a private index of source packages from the machine's own archives.
make_index() {
  local file
  mkdir -p "$work/parts" "$work/lists/partial"
  for file in /etc/apt/sources.lis[t] /etc/apt/sources.list.d/*.{list,sources}; do
    sed -E '/^deb-src /d; s/^deb /deb-src /; s/^Types:.*/Types: deb-src/' "$file" \
      >"$work/parts/${file##*/}"
  done
  # Other people's archives may have no sources; a package that we cannot get is reported below.
  apt-get "${apt_options[@]}" update >>"$log" 2>&1 || true
}

# The source version of the package's libraries that the system has installed.
installed_version() {
  dpkg-query -W -f '${db:Status-Status} ${source:Package} ${source:Version}\n' |
    awk -v package="$1" '$1 == "installed" && $2 == package { print $3 }' | sort -V | tail -n 1
}

# The source version of the package's libraries that the system would install, from the index.
candidate_version() {
  local binary
  for binary in $(apt-cache "${apt_options[@]}" showsrc --only-source "$1" |
    sed -n 's/^Binary: //p' | tr -d ,); do
    # A binary package's Source field names its source's version where the two differ.
    apt-cache show --no-all-versions "$binary" 2>/dev/null |
      awk '/^Version: / { version = $2 } /^Source: .*\(/ { version = $3; gsub(/[()]/, "", version) }
        END { if (version) print version }'
  done | sort -V | tail -n 1
}

# The source package's version in the cache, from its change log.
cached_version() {
  dpkg-parsechangelog -l "$cache/src/$1/debian/changelog" -S Version 2>/dev/null
}

# Takes the system's version; where the archive cannot give that one (the index can also list a
# version whose files are gone), the newest that can be fetched, and says so.
fetch() {
  local package=$1 wanted=$2 version versions
  cd "$work"
  mapfile -t versions < <(apt-cache "${apt_options[@]}" showsrc --only-source "$package" |
    sed -n 's/^Version: //p' | sort -ruV | grep -vxF "${wanted:-none}")
  [[ -z $wanted ]] || versions=("$wanted" "${versions[@]}")
  for version in "${versions[@]}"; do
    apt-get "${apt_options[@]}" source --only-source --download-only "$package=$version" \
      >>"$log" 2>&1 || continue
    dpkg-source -q --no-check -x "${package}_${version#*:}.dsc" unpacked >>"$log" 2>&1 || break
    rm -rf "$cache/src/$package"
    mv unpacked "$cache/src/$package"
    echo "$wanted" >"$cache/src/$package.sought"
    [[ -z $wanted || $version == "$wanted" ]] || warn_older "$package" "$wanted"
    return
  done
  tail -n 20 "$log" >&2
  die "cannot fetch the source package $package from Debian's archive"
}

warn_older() {
  echo "${0##*/}: warning: the source of $1 $2, which the system has, cannot be fetched," \
    "so the build uses $(cached_version "$1")" >&2
}

rm -rf "$work"
for package; do
  wanted=$(installed_version "$package")
  if [[ -d $cache/src/$package ]]; then
    # With none of its libraries installed, any version serves.
    [[ -z $wanted || $(cached_version "$package") == "$wanted" ]] && continue
    # That version was sought before, and the archive did not have it.
    if [[ -f $cache/src/$package.sought && $(<"$cache/src/$package.sought") == "$wanted" ]]; then
      warn_older "$package" "$wanted"
      continue
    fi
  fi
  [[ -d $work ]] || make_index
  [[ -n $wanted ]] || wanted=$(candidate_version "$package")
  echo "Fetching the source of $package ${wanted:-(newest)}"
  (fetch "$package" "$wanted")
done
rm -rf "$work"
