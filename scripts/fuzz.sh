#!/bin/bash
# Runs the fuzzers, one to a core, and fails if any of them stops. Corpus, log and findings of each
# are in build/fuzz/runs/NAME.
#   FUZZ_SECONDS  how long each one runs (600)
#   FUZZ_TARGETS  the names to run, such as "bmp png" (all)
source "$(dirname "$0")/common.sh"
cd "$root"

fuzz() {
  local run=build/fuzz/runs/$1
  mkdir -p "$run/corpus"
  if "build/fuzz/bin/$1_fuzzer" "$run/corpus" "fuzz/seeds/$1" -artifact_prefix="$run/" \
    -max_total_time="${FUZZ_SECONDS:-600}" -timeout=10 -rss_limit_mb=2500 &>"$run/log"; then
    echo "$1: $(tail -n 1 "$run/log")"
  else
    echo "$1: FAILED, see $run/log"
    # The input as a file, and as text for a log that outlives the checkout.
    grep -E '^SUMMARY|Test unit written|^Base64' "$run/log"
    return 1
  fi
}
export -f fuzz

names=${FUZZ_TARGETS:-$(find fuzz -name '*_fuzzer.cpp' -printf '%f\n' | sed 's/_fuzzer.cpp$//')}
if [[ -z $names ]]; then
  echo "There are no fuzz targets."
  exit
fi

read -ra targets <<<"${names//$'\n'/ }"
cmake --preset fuzz --log-level=WARNING >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzzer}"
printf 'fuzz %q\0' "${targets[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c
