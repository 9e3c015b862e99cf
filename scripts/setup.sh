#!/bin/bash
# Installs whatever the named parts lack, on Debian 12. Does nothing when all is there.
# usage: setup.sh [dll] [linux] [wine] [lint] [bench]     (default: all but bench)
source "$(dirname "$0")/common.sh"

declare -A packages=(
  [dll]="cmake ninja-build ccache dpkg-dev nasm googletest
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix"
  # libtiff-dev and the last three lines are the independent decoders and encoders that the tests
  # compare with.
  [linux]="cmake ninja-build ccache dpkg-dev g++ clang libclang-rt-14-dev llvm-14 libtiff-dev
    libgtest-dev libgmock-dev libjpeg62-turbo-dev libpng-dev libopenjp2-7-dev zlib1g-dev
    libtiff-tools netpbm imagemagick libjpeg-turbo-progs libopenjp2-tools gifsicle
    icoutils dcmtk libimage-exiftool-perl ghostscript qpdf icc-profiles-free python3-pil
    mgetty-fax efax exiv2"
  [wine]="wine wine64 wine32:i386 libgcc-s1:i386 qemu-user xvfb xauth xdotool icc-profiles-free fonts-liberation"
  [lint]="git clang-format clang-tidy shellcheck"
  [bench]="pkg-config python3-pil libvips-dev"
)

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

install_packages() {
  local installed package missing=()
  command -v apt-get >/dev/null || die "this needs Debian; elsewhere, install the likes of: $*"
  installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}:${Architecture}\n' |
    sed -E 's/:(amd64|all)$//')
  for package; do
    grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  {
    [[ ${missing[*]} != *:i386* ]] || as_root dpkg --add-architecture i386
    as_root apt-get -qq update
    as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get -qq install --no-install-recommends "${missing[@]}" >/dev/null
  } || die "cannot install ${missing[*]}: this needs root or sudo, and Debian's package archive"
}

(($#)) || set -- dll linux wine lint
wanted=()
for part; do
  [[ -v packages[$part] ]] || die "no such part: $part"
  read -rd '' -a names <<<"${packages[$part]}" || true
  wanted+=("${names[@]}")
done

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

install_packages "${wanted[@]}"
for part; do
  case $part in
    dll)
      "$root/scripts/fetch-sources.sh" zlib libjpeg-turbo libpng1.6 openjpeg2
      "$root/scripts/cross-build.sh" win32
      "$root/scripts/cross-build.sh" win64
      ;;
    # For PngSuite's files, and the test bed that writes metafiles in every map mode.
    linux) "$root/scripts/fetch-sources.sh" libpng1.6 libuemf ;;
    wine) "$root/scripts/make-prefix.sh" 9>&- ;;
  esac
done
