#!/bin/bash
# Runs each tests/fixtures/NAME.sh that has changed, in an empty build/fixtures/NAME.
source "$(dirname "$0")/common.sh"
shopt -s nullglob

export KOVRA_PNGSUITE=$cache/src/libpng1.6/contrib/pngsuite
export KOVRA_LIBUEMF=$cache/src/libuemf
export KOVRA_DATA=$root/tests/data

generate() {
  local script=$1 folder sum
  folder=$root/build/fixtures/$(basename "$script" .sh)
  sum=$(cat "$script" "$root"/tests/fixtures/lib/* | cksum)
  [[ -d $folder && -f $folder.sum && $(<"$folder.sum") == "$sum" ]] && return

  rm -rf "$folder" "$folder.sum"
  mkdir "$folder"
  cd "$folder"
  if ! bash -euo pipefail "$script" >"$folder.log" 2>&1; then
    cat "$folder.log" >&2
    die "$script failed"
  fi
  echo "$sum" >"$folder.sum"
}

# Every preset reads the same files, and several may be building at once.
mkdir -p "$root/build/fixtures"
exec 9>"$root/build/fixtures/.lock"
flock 9

jobs=()
for script in "$root"/tests/fixtures/*.sh; do
  generate "$script" &
  jobs+=($!)
done
status=0
for job in "${jobs[@]}"; do wait "$job" || status=1; done
exit "$status"
