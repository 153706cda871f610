#!/usr/bin/env bash
# Builds the math determinism program with g++ -O0, g++ -O2 and clang++-16 -O2 (plus, when
# given, the binary of the CMake build), runs each, and fails unless every build prints the
# agreed hash below.
#
#   check.sh <repo root> [<work dir>] [<extra binary>...]
#
# When the workload or the library's arithmetic changes on purpose, run this script, check
# that all builds agree, and record their hash here. The hash also takes in the C maths
# library's results, so it belongs to the toolchain image the project builds on.
set -euo pipefail

EXPECTED_HASH="33217a4151bf6581"

root=$(cd "${1:?usage: check.sh <repo root> [work dir] [binary...]}" && pwd)
work=${2:-}
shift $(( $# >= 2 ? 2 : $# ))
if [[ -z "$work" ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

launcher=""
if command -v ccache >/dev/null 2>&1; then launcher=ccache; fi

configs=("gcc-O0:g++:-O0" "gcc-O2:g++:-O2" "clang-O2:clang++-16:-O2")
sources=("$root"/apps/math-determinism/main.cpp "$root"/sim/math/*.cpp "$root"/base/*.cpp)

# One compile job per (configuration, source), run in parallel.
jobs_file="$work/jobs"
: >"$jobs_file"
for config in "${configs[@]}"; do
  IFS=: read -r name compiler level <<<"$config"
  # A fresh directory each run, so that objects of removed sources never reach the link.
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  for src in "${sources[@]}"; do
    rel=${src#"$root"/}
    obj="$work/$name/${rel//\//_}.o"
    extra=""
    # The C maths wrappers must reach the library at run time, never a folded builtin.
    [[ "$rel" == base/CMath.cpp ]] && extra="-fno-builtin"
    printf '%s\n' "$launcher $compiler -std=c++20 $level -ffp-contract=off $extra -I$root -c $src -o $obj" >>"$jobs_file"
  done
done
jobs=$(nproc 2>/dev/null || echo 4)
if ! xargs -P "$jobs" -I{} sh -c '{}' <"$jobs_file" >"$work/compile.log" 2>&1; then
  cat "$work/compile.log" >&2
  echo "math-determinism: compile failed" >&2
  exit 1
fi

binaries=()
for config in "${configs[@]}"; do
  IFS=: read -r name compiler level <<<"$config"
  # The program's own objects first; base goes into an archive so that only what the math
  # library uses is linked.
  rm -f "$work/$name/libbase.a"
  ar rcs "$work/$name/libbase.a" "$work/$name"/base_*.o
  $compiler -o "$work/$name/math-determinism" "$work/$name"/apps_*.o "$work/$name"/sim_*.o \
    "$work/$name/libbase.a" -lfmt
  binaries+=("$work/$name/math-determinism")
done
binaries+=("$@")

status=0
for binary in "${binaries[@]}"; do
  hash=$("$binary")
  echo "$hash  $binary"
  if [[ "$hash" != "$EXPECTED_HASH" ]]; then
    status=1
  fi
done
if [[ $status -ne 0 ]]; then
  echo "math-determinism: expected $EXPECTED_HASH from every build" >&2
  "${binaries[0]}" --sections >&2 || true
fi
exit $status
