#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer (a
# build of the tests alone, without the benchmarks); the fuzz targets are
# built with clang and run briefly; the Debian package is built and checked.
# The tests of each build run side by side.
#
# Usage: scripts/test.sh              everything, as CI runs it
#        scripts/test.sh --quick [FOLDER]
#                                     the normal build and its tests only, or
#                                     only those of tests/FOLDER (a label)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
# Most tests wait on a simulated serial line more than they compute: two
# tests a core keep both cores busy.
jobs=${VA_TEST_JOBS:-$(($(nproc) * 2))}

step() {
  echo "== $1 ($(date +%T))"
}

run_tests() {
  ctest --test-dir "$1" --output-on-failure -j"$jobs" "${@:2}"
}

if [ "${1:-}" = "--quick" ]; then
  step "normal build"
  bash "$here/scripts/build.sh" "$here/build"
  step "tests${2:+ of $2}"
  run_tests "$here/build" ${2:+-L "^$2\$"}
  exit 0
fi

step "normal build"
bash "$here/scripts/build.sh" "$here/build"
step "build under AddressSanitizer and UndefinedBehaviorSanitizer"
# Line tables only (-g1): a sanitizer's report still names file and line, and
# the build compiles and links faster than with full debug information.
bash "$here/scripts/build.sh" "$here/build-sanitize" -DVA_SANITIZE=ON -DVA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
run_tests "$here/build-sanitize"

step "fuzz targets, a short run each (longer runs: see fuzz/README.md)"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DVA_FUZZ=ON -DVA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-fuzz" --target ini_fuzz rx_fuzz column_fuzz lintable_fuzz queue_fuzz record_fuzz
"$here/build-fuzz/fuzz/ini_fuzz" -runs=20000 -max_len=4096 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/rx_fuzz" -runs=200000 -max_len=512 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/column_fuzz" -runs=200000 -max_len=1024 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/lintable_fuzz" -runs=100000 -max_len=4096 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/queue_fuzz" -runs=100000 -max_len=512 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/record_fuzz" -runs=10000 -max_len=2048 2>&1 | tail -n 1

step "Debian package"
deb=$(bash "$here/scripts/package.sh" "$here/build" | tail -n 1)
bash "$here/scripts/check-package.sh" "$deb" "$here/build"

step "tests"
run_tests "$here/build"
step "done"
