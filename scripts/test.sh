#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build, then
# a bounded fuzz run of the escaping and parse, then the core and its tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
source scripts/lib/configure.sh

jobs=$(nproc)
configure_build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The escaping and the bridge's parse under libFuzzer, which needs clang, for a bounded time from
# the committed seed corpus.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLINTWAVE_WERROR=ON -DGLINTWAVE_FUZZ=ON -DGLINTWAVE_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target escape_parse_fuzzer
ctest --test-dir build-fuzz --output-on-failure

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLINTWAVE_WERROR=ON \
  -DGLINTWAVE_SANITIZE=ON -DGLINTWAVE_BUILD_APP=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
