# shellcheck shell=bash disable=SC2034
# What the scripts share: where things are, and how to give up.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Dependencies and Wine prefixes live outside the checkout, so that checkouts share them.
cache=${KOVRA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovra}

die() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# Whether 32-bit programs need an emulator, because the kernel refuses them.
emulated() { ! /usr/lib/wine/wine --version &>/dev/null; }

# Sets the arrays win32 and win64 to the commands that run a Windows program. They name the loaders
# themselves, because the `wine` wrapper picks the 32-bit one even on a kernel that refuses it.
find_wine() {
  export WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
  # No offers to install anything, no desktop menus, and no debugger waiting for a click.
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
  win64=(/usr/lib/wine/wine64)
  win32=(/usr/lib/wine/wine)
  [[ -x ${win64[0]} && -x ${win32[0]} ]] || die "Wine is missing: run scripts/setup.sh"
  if emulated; then
    # Reserving the address space cuts the start from 45 seconds to 4. That can leave no room for
    # the library that the first thread to end needs, so it is loaded at once.
    win32=(env WINELOADERNOEXEC=1 qemu-i386 -R 0x82000000 -E LD_PRELOAD=libgcc_s.so.1 "${win32[@]}")
  fi
}
