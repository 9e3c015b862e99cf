#!/bin/bash
# Builds the static libraries that the DLL and its tests link into the cache's win32 or
# win64 folder, again whenever this recipe, the toolchain or a library's source changes.
# usage: cross-build.sh win32|win64
source "$(dirname "$0")/common.sh"

prefix=$cache/$1
toolchain=$root/cmake/$1.cmake
libraries=(zlib libjpeg-turbo libpng1.6 openjpeg2)
sources=$(for library in "${libraries[@]}"; do
  echo "$library $(dpkg-parsechangelog -l "$cache/src/$library/debian/changelog" -S Version)"
done)
runtimes=$(dpkg-query -W -f '${Package} ${Version}\n' mingw-w64-common gcc-mingw-w64-base)
sum=$( (cat "$0" "$toolchain" "$root"/cmake/{mingw.cmake,zlib/*} && echo "$sources $runtimes") | cksum)
[[ -f $prefix/recipe.sum && $(<"$prefix/recipe.sum") == "$sum" ]] && exit

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  local source=$1 folder=$work/${1##*/}
  shift
  {
    cmake -S "$source" -B "$folder" -G Ninja --toolchain "$toolchain" --install-prefix "$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$folder" --target install
  } >"$work/log" 2>&1 || {
    tail -n 40 "$work/log" >&2
    die "cannot build $source"
  }
}

echo "Building the libraries for $1"
build "$root/cmake/zlib" -DZLIB_SOURCE_DIR="$cache/src/zlib"
build "$cache/src/libjpeg-turbo" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
# libpng's SSE2 filters suit both builds, but its pattern for Intel processors misses "i686".
echo 'set(CMAKE_SYSTEM_PROCESSOR x86_64)' >"$work/intel.cmake"
build "$cache/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_INTEL_SSE=on -DCMAKE_PROJECT_INCLUDE="$work/intel.cmake"
build "$cache/src/openjpeg2" -DBUILD_CODEC=OFF
build /usr/src/googletest

mkdir -p "$prefix/licences"
cp "$cache/src/libjpeg-turbo/LICENSE.md" "$prefix/licences/libjpeg-turbo.txt"
cp "$cache/src/libjpeg-turbo/README.ijg" "$prefix/licences/libjpeg-turbo-ijg.txt"
cp "$cache/src/libpng1.6/LICENSE" "$prefix/licences/libpng.txt"
cp "$cache/src/openjpeg2/LICENSE" "$prefix/licences/openjpeg.txt"
cp "$cache/src/zlib/LICENSE" "$prefix/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$prefix/licences/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$prefix/licences/gcc-runtime.txt"
{
  echo "Kovra.dll holds these libraries, built from Debian's source packages:"
  echo "$sources"
  echo "and the runtime libraries of the toolchain's packages:"
  echo "$runtimes"
} >"$prefix/licences/versions.txt"
echo "$sum" >"$prefix/recipe.sum"
