#!/bin/bash
# Runs clang-tidy on the given sources, or on all of the library's.
# usage: tidy.sh [FILE.cpp...]
source "$(dirname "$0")/common.sh"
cd "$root"

# Checks the files named on standard input as a preset compiles them, less its precompiled header.
check() {
  local preset=$1 folder=build/tidy/$1
  shift
  cmake --preset "$preset" -B "$folder" -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
  xargs -r -n 1 -P "$(nproc)" clang-tidy --quiet -p "$folder" "$@" 2>&1 |
    sed '/warnings\? generated\.$/d'
}

files=$(if (($#)); then printf '%s\n' "$@"; else find src -name '*.cpp'; fi)
mingw=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
status=0
sed '\|/win32/|d' <<<"$files" | check asan || status=1
sed '\|/win32/|!d' <<<"$files" | check win64 --extra-arg=-Wno-unknown-warning-option \
  --extra-arg={--target=x86_64-w64-mingw32,-nostdinc++,-isystem"$mingw"{,/x86_64-w64-mingw32}} ||
  status=1
exit "$status"
