#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs pace_bench as the console runs on a desktop: on a virtual X server
# (xcb) with a private D-Bus session, from which the accessibility bus is
# started on demand; accessibility on (the default) or off. Everything it
# started is stopped when it ends. The cases with a registered screen
# reader ("+reader") need accessibility on and python3-pyatspi.
#   bash bench/pace.sh BUILD_DIR [--a11y on|off] [pace_bench options...]
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_DIR [--a11y on|off] [pace_bench options...]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
bench="$1/bench/pace_bench"
shift
a11y=on
if [ "${1:-}" = --a11y ]; then
  [ $# -ge 2 ] || usage
  a11y="$2"
  shift 2
fi
case "$a11y" in on | off) ;; *) usage ;; esac
[ -x "$bench" ] || { echo "no $bench: build the target pace_bench first" >&2; exit 1; }
for tool in Xvfb dbus-daemon dbus-send setsid; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh" >&2; exit 1; }
done

work="$(mktemp -d)"
started=()

# Each server runs in a process group of its own, with whatever it starts
# (the D-Bus session activates the accessibility bus and its registry, which
# end when the session bus does).
living() {
  ps -eo pid=,pgid=,stat= | awk -v g="$1" '$2 == g && $3 !~ /^Z/ { print $1 }'
}

stop_group() {
  local pid i
  kill "$1" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    [ -z "$(living "$1")" ] && return 0
    sleep 0.1
  done
  for pid in $(living "$1"); do
    kill "$pid" 2>/dev/null || true
  done
}

cleanup() {
  local group
  for group in "${started[@]}"; do
    stop_group "$group"
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the file holds a line (a server's display number or address).
first_line() {
  local i
  for ((i = 0; i < 300; i++)); do
    if [ -s "$1" ] && grep -q . "$1"; then
      head -n 1 "$1"
      return 0
    fi
    sleep 0.1
  done
  echo "$2 did not start" >&2
  return 1
}

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

setsid Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
started+=($!)
DISPLAY=":$(first_line "$work/display" Xvfb)"
export DISPLAY

setsid dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
started+=($!)
DBUS_SESSION_BUS_ADDRESS="$(first_line "$work/bus" dbus-daemon)"
export DBUS_SESSION_BUS_ADDRESS

export QT_QPA_PLATFORM=xcb
if [ "$a11y" = on ]; then
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  # The console finds the accessibility bus only when it runs at the start.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
else
  unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
fi

"$bench" "$@"
