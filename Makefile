# The two set-up commands: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 20G

CMAKE_CFG = cmake --preset $(1) --log-level=WARNING >/dev/null
CMAKE_BUILD = cmake --build --preset $(1) -j $(JOBS)
SIM = build/gcc/apps/pitlune-sim/pitlune-sim

.PHONY: all bootstrap build run client race check-layers test begin-asan begin-tsan build-gcc gcc-tests ctest-gcc build-release build-asan asan-tests ctest-asan build-tsan test-gcc test-asan test-tsan test-clang test-release fuzz fuzz-tsan fuzz-long bench build-report clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@$(call CMAKE_CFG,gcc)
	@$(call CMAKE_BUILD,gcc)

# Only the simulator and what it links: the race in a few minutes, no tests.
run: bootstrap
	@$(call CMAKE_CFG,gcc)
	@cmake --build --preset gcc -j $(JOBS) --target pitlune-sim
	@$(SIM) race

# The client's boot on the embedded fixture backend, to its first screen.
client: bootstrap
	@$(call CMAKE_CFG,gcc)
	@cmake --build --preset gcc -j $(JOBS) --target pitlune-client
	@build/gcc/apps/pitlune-client/pitlune-client

# One duel played headless through the booted game, matchmaking to the debrief, on the
# in-process fixture servers.
race: bootstrap
	@$(call CMAKE_CFG,gcc)
	@cmake --build --preset gcc -j $(JOBS) --target pitlune-client
	@build/gcc/apps/pitlune-client/pitlune-client race --boot --virtual-time

# Every test: the include directions first (no build needed), then the main build while the
# sanitizer build begins beside it at the lowest priority on the cores it leaves idle
# (scripts/beside --begin), the main build's tests (with the determinism check across compilers)
# and then the shipped client without the debug tools, built and checked, while the sanitizer
# build goes on beside them (the thread-sanitizer build begins once they pass, in the idle
# scheduling class), the sanitizer tests while the thread-sanitizer build compiles beside them,
# the short fuzz runs with the rest of that build on the cores they leave, then the
# thread-sanitizer subset; the wall time of each stage and each build's peak compile memory at
# the end (scripts/build-report lists the slowest compiles).
test:
	@scripts/run-stages check-layers bootstrap begin-asan build-gcc gcc-tests asan-tests fuzz-tsan

build-gcc:
	@$(call CMAKE_CFG,gcc)
	@$(call CMAKE_BUILD,gcc)

# The sanitizer build's head start beside the main build (make test's stage before build-gcc);
# gcc-tests takes it over.
begin-asan:
	@scripts/beside --begin build-asan

# Inside `make test` (scripts/run-stages), the ThreadSanitizer build begins once the gcc tests and
# the shipped client's check have passed, in the idle scheduling class, on the cores the sanitizer
# build's end leaves idle; asan-tests takes it over.
gcc-tests:
	@scripts/beside build-asan "ctest-gcc test-release$(if $(PITLUNE_STAGES), begin-tsan)"

begin-tsan:
	@BESIDE_IDLE=1 scripts/beside --begin build-tsan

ctest-gcc: build-gcc
	ctest --preset gcc -j $(JOBS)

build-release:
	@$(call CMAKE_CFG,release)
	@cmake --build --preset release -j $(JOBS) --target pitlune-client

build-asan:
	@$(call CMAKE_CFG,asan)
	@$(call CMAKE_BUILD,asan)

# The ThreadSanitizer build beside the sanitizer tests (begun in gcc-tests inside `make test`) is
# a head start: it is stopped when they pass, and the fuzz stage finishes it on the cores the fuzz
# runs leave.
asan-tests:
	@scripts/beside --stop "build-tsan" ctest-asan

ctest-asan: build-asan
	ctest --preset asan -j $(JOBS) -LE no-sanitizer

build-tsan:
	@scripts/run-tsan --build-only

# Every #include of the tree against the one table of allowed layer directions, and the
# program's tests against what only the program may supply.
check-layers:
	@scripts/check-layers
	@scripts/check-program-tests

# One stage alone, its build then its tests.
test-gcc: ctest-gcc

test-clang:
	@$(call CMAKE_CFG,clang)
	@$(call CMAKE_BUILD,clang)
	ctest --preset clang -j $(JOBS)

test-asan: ctest-asan

# The shipped client (the release preset: PITLUNE_DEBUG_TOOLS off, no tests) built with its link
# map, then checked for debug tools and booted to its first screen (scripts/check-release). It
# builds the client binary only; the switch comes from a generated header that only the files
# testing it include, so its other compiles are the gcc stage's and come from the cache. In
# `make test` it runs after the gcc tests, in their stage, beside the sanitizer build.
test-release: build-release
	scripts/check-release build/release/apps/pitlune-client/pitlune-client build/release/apps/pitlune-client/pitlune-client.map --boot

# Tests labelled "tsan" (the threaded ones) under ThreadSanitizer.
test-tsan:
	@scripts/run-tsan

fuzz:
	@scripts/run-fuzz

# The fuzz budget with the TSan build beside it, then the TSan tests (make test's last stage).
fuzz-tsan:
	@scripts/run-fuzz-tsan

# Each fuzz target for FUZZ_SECONDS (default 600) instead of a share of the short budget.
fuzz-long:
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-600} scripts/run-fuzz

bench: bootstrap
	@$(call CMAKE_CFG,bench)
	@$(call CMAKE_BUILD,bench)
	@scripts/run-bench

# The 20 slowest compiles and the peak compile memory of each build folder.
build-report:
	@scripts/build-report

clean:
	rm -rf build
