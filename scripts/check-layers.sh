#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer above its own, or
# when the core includes what reaches files.
# Layers, bottom to top (src/README.md): core and platform; link; params,
# views, recorder and calibration; app. ui/ holds the panels' forms and
# control names and may be included from link upwards. The simulator may use
# the core only.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

allowed() {
    case "$1" in
    core) echo "core" ;;
    platform) echo "platform" ;;
    ui) echo "ui platform" ;;
    link) echo "link core platform ui" ;;
    params | views | recorder | calibration)
        echo "params views recorder calibration link core platform ui" ;;
    app) echo "app params views recorder calibration link core platform ui" ;;
    sim) echo "core" ;;
    esac
}

status=0
while IFS= read -r file; do
    rel=${file#"$here"/}
    case "$rel" in
    src/*) folder=$(echo "$rel" | cut -d/ -f2) ;;
    sim/*) folder=sim ;;
    esac
    ok=" $(allowed "$folder") "
    while IFS=: read -r line target; do
        layer=${target%%/*}
        # A bare name is a header of the file's own folder.
        [ "$layer" = "$target" ] && continue
        case "$ok" in *" $layer "*) continue ;; esac
        echo "$rel:$line: $folder may not include $target"
        status=1
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
        sed 's/^\([0-9]*\):.*"\([^"]*\)".*/\1:\2/' || true)
done < <(find "$here/src" "$here/sim" -name '*.h' -o -name '*.cpp' | sort)

# The core is plain data in, plain data out: files are the platform's.
while IFS= read -r hit; do
    echo "${hit#"$here"/}: the core may not reach files"
    status=1
done < <(grep -nE '<(QFile|QFileInfo|QSaveFile|QDir|fstream|fcntl\.h|unistd\.h)>' \
    "$here"/src/core/*.h "$here"/src/core/*.cpp || true)

[ $status -eq 0 ] && echo "layers: no include of a higher layer, no file access in the core"
exit $status
