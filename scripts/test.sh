#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer; the
# fuzz targets are built with clang and run briefly; the Debian package is
# built and checked.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1

bash "$here/scripts/build.sh" "$here/build"
bash "$here/scripts/build.sh" "$here/build-sanitize" -DVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir "$here/build-sanitize" --output-on-failure
echo "== fuzz targets, a short run each (longer runs: see fuzz/README.md)"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DVA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-fuzz" --target ini_fuzz rx_fuzz column_fuzz lintable_fuzz queue_fuzz record_fuzz
"$here/build-fuzz/fuzz/ini_fuzz" -runs=20000 -max_len=4096 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/rx_fuzz" -runs=200000 -max_len=512 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/column_fuzz" -runs=200000 -max_len=1024 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/lintable_fuzz" -runs=100000 -max_len=4096 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/queue_fuzz" -runs=100000 -max_len=512 2>&1 | tail -n 1
"$here/build-fuzz/fuzz/record_fuzz" -runs=10000 -max_len=2048 2>&1 | tail -n 1

echo "== Debian package"
deb=$(bash "$here/scripts/package.sh" "$here/build" | tail -n 1)
bash "$here/scripts/check-package.sh" "$deb" "$here/build"

echo "== tests"
ctest --test-dir "$here/build" --output-on-failure
