#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the console against the bundled simulated sensor, bound as port 1.
# Without a display it runs under a virtual X server, saves a screenshot to
# build/demo-screenshot.png and ends.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
# Only what the demo runs: the console, the simulator and, without a display,
# the screen grabber. The test command builds the rest.
targets=(orvan-va-zaror orvan-qm-sim)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || targets+=(va-grab-screen)
bash "$here/scripts/build.sh" "$build" --target "${targets[@]}"
bin=$build/src
# The console takes its com<n> entries from its own folder only when no one
# else may write there; otherwise it would look in the per-user data folder
# and never see the simulator.
chmod go-w "$bin"

"$build/sim/orvan-qm-sim" --bind "$bin" --port 1 --line-time &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$bin/com1" ] && break; sleep 0.1; done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$bin/orvan-va-zaror"
else
  shot=$build/demo-screenshot.png
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$1" & app=$!
    sleep 6
    "$2" "$3"
    kill -TERM $app; wait $app' _ "$bin/orvan-va-zaror" "$build/tests/va-grab-screen" "$shot"
  echo "No display: the console ran under a virtual X server; screenshot saved to $shot"
fi
