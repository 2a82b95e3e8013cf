#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack's DEB generator and prints its path as
# the last line. Usage: scripts/package.sh [build-dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
bash "$here/scripts/deps.sh"
# The same configuration as scripts/build.sh, so that a built tree is reused;
# a package never carries the sanitizers.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvan-va-zaror orvan-va-cli orvan-qm-sim desktop-files
deb=$(cd "$build" && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$deb" ] || { echo "package.sh: cpack made no package" >&2; exit 1; }
echo "$deb"
