#!/bin/bash
# Unpacks Debian source packages, with their security patches, into the cache's src/PACKAGE.
# usage: fetch-sources.sh PACKAGE...
source "$(dirname "$0")/common.sh"
shopt -s nullglob

work=$cache/src/apt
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
  apt-get "${apt_options[@]}" update || true
}

# The index can list a version whose files are gone, so take the newest that can be fetched.
fetch() {
  local package=$1 version
  cd "$work"
  for version in $(apt-cache "${apt_options[@]}" showsrc --only-source "$package" |
    sed -n 's/^Version: //p' | sort -ruV); do
    apt-get "${apt_options[@]}" source --only-source --download-only "$package=$version" || {
      echo "Passing over $package $version" >&2
      continue
    }
    dpkg-source -q --no-check -x "${package}_${version#*:}.dsc" unpacked
    mv unpacked "$cache/src/$package"
    return
  done
  die "cannot fetch the source package $package from Debian's archive"
}

rm -rf "$work"
for package; do
  [[ -d $cache/src/$package ]] && continue
  echo "Fetching the source of $package"
  [[ -d $work ]] || make_index
  (fetch "$package")
done
rm -rf "$work"
