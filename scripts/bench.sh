#!/bin/bash
# Builds and runs the benchmark.
# usage: bench.sh [--rounds N] [PART OF A ROW'S NAME...]
source "$(dirname "$0")/common.sh"
cd "$root"

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target time_kovra

mkdir -p build/bench
read -ra vips <<<"$(pkg-config --cflags --libs vips)"
cc -O2 bench/time_vips.c -o build/bench/time_vips "${vips[@]}"
if [[ bench/inputs.sh -nt build/bench/logo.png ]]; then
  (cd build/bench && "$root/bench/inputs.sh")
fi

# Debian's own Python is the one that has its Pillow.
/usr/bin/python3 bench/bench.py "$@"
