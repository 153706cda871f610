#!/usr/bin/env bash
# Runs the race determinism program built four more ways beside the given g++ -O2 build, and
# fails unless every build prints the committed hashes (expected-hashes.txt beside this file):
#   g++ -O2 (the CMake build's binary), g++ -O0, clang-16 -O2, and g++ -O2 for aarch64 (the
#   phones' architecture) run under qemu-user on the first seed (emulation is slow).
# The race server (x86-64) and the phones' predictors (aarch64) must agree to the bit.
#
#   check.sh <repo root> <work dir> <g++ -O2 binary>
#
# When a change alters races on purpose, check that all builds still agree with each other,
# then write the g++ -O2 lines this script prints into expected-hashes.txt and say why in the
# commit.
set -euo pipefail

root=$(cd "${1:?usage: check.sh <repo root> <work dir> <g++ binary>}" && pwd)
work=${2:?work dir}
gcc_binary=${3:?g++ binary}
data="$root/data/design"
expected_file="$root/apps/race-determinism/expected-hashes.txt"
seeds=(1 2)
# The rooms the program stands on: the other builds configure only these.
rooms="base;sim/math;net/realtime/codec;sim/race;net/realtime/transport;net/realtime/race;race/instance;race/factory;apps/race-determinism"
jobs=$(nproc 2>/dev/null || echo 4)
mkdir -p "$work"

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

# build <name> <cmake args...>: configures and builds the program in $work/<name>.
build() {
  local name=$1; shift
  local dir="$work/$name"
  cmake -S "$root" -B "$dir" -G Ninja -DPITLUNE_TESTS=OFF "-DPITLUNE_ONLY_ROOMS=$rooms" \
    "${launcher[@]}" "$@" --log-level=WARNING >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; echo "race-determinism: $name configure failed" >&2; return 1; }
  cmake --build "$dir" --target race-determinism -j "$jobs" >"$dir.build.log" 2>&1 ||
    { tail -50 "$dir.build.log" >&2; echo "race-determinism: $name build failed" >&2; return 1; }
}

# The arm64 build of simdjson cannot be installed beside the amd64 one (the packages conflict),
# so its packages are unpacked into a folder of this build.
aarch64_sysroot() {
  local sysroot="$work/aarch64-sysroot"
  if [[ ! -e "$sysroot/usr/lib/aarch64-linux-gnu/libsimdjson.so" ]]; then
    rm -rf "$sysroot" "$work/aarch64-debs"
    mkdir -p "$sysroot" "$work/aarch64-debs"
    (cd "$work/aarch64-debs" && apt-get download libsimdjson-dev:arm64 libsimdjson14:arm64 >/dev/null 2>&1) ||
      { echo "race-determinism: cannot download the arm64 simdjson packages" >&2; return 1; }
    for deb in "$work"/aarch64-debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  fi
  echo "$sysroot"
}

# The three builds run side by side: each is small, and one alone leaves processors idle in its
# last compiles and links.
pids=()
build clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 &
pids+=($!)
build gcc-O0 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ &
pids+=($!)
sysroot=$(aarch64_sysroot)
build aarch64 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DPITLUNE_AARCH64_SYSROOT="$sysroot" &
pids+=($!)
built=0
for pid in "${pids[@]}"; do wait "$pid" || built=1; done
[[ $built -eq 0 ]] || exit 1

run_native() { "$1" "$data" "${seeds[@]}" | grep "^seed "; }
run_aarch64() {
  LD_LIBRARY_PATH="$sysroot/usr/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu" \
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/aarch64/apps/race-determinism/race-determinism" \
    "$data" "${seeds[0]}" | grep "^seed "
}

expected=$(grep "^seed " "$expected_file")
expected_first=$(grep "^seed ${seeds[0]} " <<<"$expected")
status=0
check() {
  local name=$1 got=$2 want=$3
  echo "$name:"; echo "$got"
  if [[ "$got" != "$want" ]]; then
    echo "race-determinism: $name differs from the committed hashes" >&2
    status=1
  fi
}
gcc_out=$(run_native "$gcc_binary")
check "g++ -O2" "$gcc_out" "$expected"
check "g++ -O0" "$(run_native "$work/gcc-O0/apps/race-determinism/race-determinism")" "$expected"
check "clang-16 -O2" "$(run_native "$work/clang/apps/race-determinism/race-determinism")" "$expected"
check "aarch64 g++ -O2 (seed ${seeds[0]})" "$(run_aarch64)" "$expected_first"

race_of() { grep "^seed $1 race:" <<<"$expected" | sed 's/^seed [0-9]* race://'; }
if [[ "$(race_of 1)" == "$(race_of 2)" ]]; then
  echo "race-determinism: seeds 1 and 2 give the same race" >&2
  status=1
fi
if [[ $status -ne 0 ]]; then
  echo "race-determinism: expected (from $expected_file):" >&2
  echo "$expected" >&2
  exit 1
fi
echo "race-determinism: every build prints the committed hashes"
