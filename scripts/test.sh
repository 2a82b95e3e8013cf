#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1

bash "$here/scripts/build.sh" "$here/build"
bash "$here/scripts/build.sh" "$here/build-sanitize" -DVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir "$here/build-sanitize" --output-on-failure
echo "== tests"
ctest --test-dir "$here/build" --output-on-failure
