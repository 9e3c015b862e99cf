#!/bin/bash
# Builds a preset, says which tests it cannot run and why, and runs the others.
# usage: test.sh PRESET
source "$(dirname "$0")/common.sh"
cd "$root"
preset=${1:?usage: test.sh PRESET}

list_left_out() {
  echo "Not run on $preset, because they $2:"
  find tests -path "*/$1/*" -name '*_test.cpp' | sort | sed 's/^/  /'
}

echo "== $preset"
cmake --preset "$preset" -UKOVRA_ONLY_TESTS --log-level=WARNING >/dev/null
cmake --build --preset "$preset"

case $preset in
  win*) list_left_out posix "need Linux or its tools" ;;
  tsan) echo "Run on $preset: only the tests with Thread or Async in their names" ;;
  *) list_left_out win32 "need Windows" ;;
esac
if [[ $preset == win32 ]] && emulated; then
  echo "Not run on $preset, because this kernel runs 32-bit programs only under an emulator:"
  sed '/^#/d; s/^/  /' tests/not-emulated.txt
fi
# As many tests at once as the machine has processors.
ctest --preset "$preset" --parallel "$(nproc)"
