#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built Debian package without installing it. Validates its desktop
# entry and AppStream metainfo, compares its files, icon sizes, versions and
# dependencies with what it must hold, runs the command-line program's
# identify against the packaged simulator, then starts the console from an
# unpacked copy against the packaged simulator: under a virtual X server
# (--version, then a start with the window icon and a screenshot) and under a
# headless Wayland compositor (a start and a screenshot).
# Usage: scripts/check-package.sh PACKAGE.deb BUILD-DIR
# BUILD-DIR is the configured build tree: its screen grabber takes the X11
# picture. The screenshots go to BUILD-DIR/package-x11.png and
# BUILD-DIR/package-wayland.png.
set -euo pipefail
deb=$(realpath "$1")
build=$(realpath "$2")
id=org.orvan.VaZaror
sizes=(16 24 32 48 64 128 256)

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}

root=$tmp/root
bin=$root/usr/bin
share=$root/usr/share
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
grab=$build/tests/va-grab-screen
cmake --build "$build" --target va-grab-screen >/dev/null

echo "== desktop entry and AppStream metainfo"
desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -q "<id>$id</id>" "$share/metainfo/$id.metainfo.xml" || fail "the metainfo has another id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$share/metainfo/$id.metainfo.xml" || fail "the metainfo launches another desktop entry"
release=$(grep -o -m 1 '<release version="[^"]*"' "$share/metainfo/$id.metainfo.xml" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the newest release in the metainfo is $release, the package $version"
logged=$(zcat "$share/doc/orvan-va-zaror/changelog.gz" | sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p')
[ "$logged" = "$version" ] || fail "the changelog's newest version is $logged, the package $version"

echo "== files and dependencies of $(basename "$deb")"
expected=(
  usr/bin/orvan-qm-sim usr/bin/orvan-va-zaror usr/bin/orvan-va-cli
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/orvan-va-zaror.1.gz usr/share/man/man1/orvan-qm-sim.1.gz
  usr/share/man/man1/orvan-va-cli.1.gz usr/share/bash-completion/completions/orvan-va-cli
  usr/share/doc/orvan-va-zaror/copyright usr/share/doc/orvan-va-zaror/changelog.gz
  "usr/lib/systemd/system/orvan-va-cli-publish@.service"
  usr/libexec/orvan-va-zaror/orvan-va-publish
)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub("^\\./", "", $6); print $6 }' | sort) ||
  fail "the package holds other files than these (< expected, > found)"
for size in "${sizes[@]}"; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  # Width and height stand big-endian at bytes 16 to 23 of a PNG.
  read -r w h < <(od -An -tu1 -j16 -N8 "$root/$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$w $h" = "$size $size" ] || fail "$png is $w x $h pixels"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-wayland hicolor-icon-theme; do
  [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p: $depends"
done
echo "Depends: $depends"
echo "Size: $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

# The unpacked share/ stands in for the installed one: the window finds its
# icon there. The unpacked bin/ is writable, so it is the program's directory.
export XDG_DATA_DIRS=$share:/usr/share
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_console() {
  rm -f "$bin/com1" "$bin/VA-Zaror.ini"
  "$bin/orvan-qm-sim" --bind "$bin" --port 1 --line-time >/dev/null &
  sim=$!
  pids+=("$sim")
  for _ in $(seq 50); do [ -e "$bin/com1" ] && break; sleep 0.1; done
  env "$@" "$bin/orvan-va-zaror" &
  console=$!
  pids+=("$console")
  sleep 6
  kill -0 "$console" 2>/dev/null || fail "the console ended at start-up"
}
stop_console() {
  kill -TERM "$console"
  wait "$console" || fail "the console ended with $? on SIGTERM"
  kill "$sim"
  wait "$sim" || true
  [ -f "$bin/VA-Zaror.ini" ] || fail "the console wrote no settings"
}

echo "== the packaged command-line program against the packaged simulator"
said=$("$bin/orvan-va-cli" --version)
[ "$said" = "orvan-va-cli $version" ] || fail "orvan-va-cli --version says '$said'"
"$bin/orvan-qm-sim" --bind "$tmp" --port 9 >/dev/null &
cli_sim=$!
pids+=("$cli_sim")
for _ in $(seq 50); do [ -e "$tmp/com9" ] && break; sleep 0.1; done
identity=$("$bin/orvan-va-cli" identify --device "$tmp/com9") || fail "orvan-va-cli identify ended with $?"
grep -q '^model: ORVAN-QM' <<<"$identity" || fail "orvan-va-cli identify said: $identity"
# publish is handed to the packaged publisher program, which finds port 9
# through orvan-va-cli's folder and reads the password file before it
# reaches any broker.
ln -s "$tmp/com9" "$bin/com9"
status=0
said=$("$bin/orvan-va-cli" publish --port 9 --broker mqtt://127.0.0.1:9 \
  --queue "$tmp/queue" --username line --password-file "$tmp/none" 2>&1) || status=$?
rm "$bin/com9"
[ "$status" = 9 ] && grep -q "password file" <<<"$said" ||
  fail "orvan-va-cli publish did not reach its publisher program ($status): $said"
kill "$cli_sim"
wait "$cli_sim" || true
bash -n "$share/bash-completion/completions/orvan-va-cli" || fail "the bash completion does not parse"

echo "== the packaged console under a virtual X server"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$tmp/display")
said=$(QT_QPA_PLATFORM=xcb "$bin/orvan-va-zaror" --version)
[ "$said" = "orvan-va-zaror $version" ] || fail "--version says '$said'"
echo "$said"
start_console QT_QPA_PLATFORM=xcb
# The desktop ties the window to its entry by this class on X11.
class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/$id.desktop")
# Its title starts with the program's name; the link state follows it.
window=$(xwininfo -root -tree |
  awk -v want="(\"$class\" \"$class\")" 'index($0, "\"ORVAN-VA-Zaror") && index($0, want) { print $1; exit }')
[ -n "$window" ] || fail "no main window of the class $class that the desktop entry names"
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == *"Icon ("* ]] || fail "the window has no icon"
QT_QPA_PLATFORM=xcb "$grab" "$build/package-x11.png"
stop_console
echo "window $window with its icon; screenshot $build/package-x11.png"
unset DISPLAY

echo "== the packaged console under a headless Wayland compositor"
# --debug lets weston-screenshooter take the picture.
weston --backend=headless-backend.so --use-pixman --width=1280 --height=900 --idle-time=0 \
  --socket=va-check --debug --log="$tmp/weston.log" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/va-check" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/va-check" ] || fail "weston did not start: $(cat "$tmp/weston.log")"
export WAYLAND_DISPLAY=va-check
# Only the Wayland platform: without it the console cannot start at all.
start_console QT_QPA_PLATFORM=wayland
(cd "$tmp" && weston-screenshooter) || fail "no screenshot from the compositor"
mv "$tmp"/wayland-screenshot-*.png "$build/package-wayland.png"
stop_console
echo "screenshot $build/package-wayland.png"
echo "package check passed"
