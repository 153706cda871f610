#!/usr/bin/env bash
# Builds the race determinism program with clang-16 -O2 (the clang preset's settings) in its
# own build tree, runs it and the given g++ -O2 build on the same seeds, and fails unless both
# print the same lines and two different seeds give different races.
#
#   check.sh <repo root> <clang build dir> <g++ binary>
set -euo pipefail

root=$(cd "${1:?usage: check.sh <repo root> <clang build dir> <g++ binary>}" && pwd)
build=${2:?clang build dir}
gcc_binary=${3:?g++ binary}
data="$root/data/design"

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 \
  -DCMAKE_CXX_COMPILER=clang++-16 -DPITLUNE_TESTS=OFF "${launcher[@]}" --log-level=WARNING >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; echo "race-determinism: clang configure failed" >&2; exit 1; }
cmake --build "$build" --target race-determinism -j "$(nproc 2>/dev/null || echo 4)" >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log" >&2; echo "race-determinism: clang build failed" >&2; exit 1; }

gcc_out=$("$gcc_binary" "$data" 1 2 | grep "^seed ")
clang_out=$("$build/apps/race-determinism/race-determinism" "$data" 1 2 | grep "^seed ")
echo "g++ -O2:"; echo "$gcc_out"
echo "clang-16 -O2:"; echo "$clang_out"
if [[ "$gcc_out" != "$clang_out" ]]; then
  echo "race-determinism: the two compilers' races differ" >&2
  exit 1
fi
seed1=$(grep "^seed 1 race:" <<<"$gcc_out" | sed 's/^seed [0-9]* race://')
seed2=$(grep "^seed 2 race:" <<<"$gcc_out" | sed 's/^seed [0-9]* race://')
if [[ "$seed1" == "$seed2" ]]; then
  echo "race-determinism: seeds 1 and 2 gave the same race" >&2
  exit 1
fi
echo "race-determinism: both compilers agree"
