#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer above its own, or
# when the core includes what reaches files.
# Layers, bottom to top (src/README.md): core and platform; link; params,
# views, recorder and calibration (with ui/, the panels' forms); app and cli,
# plant, the publishing of measurements to a plant's network (MQTT, Modbus
# TCP), above the link; app and cli, the two front ends. The link, the
# platform's services below it, the plant output and the command-line front
# end know no widget: they include no widget part of the platform and no Qt
# header outside Qt Core and Qt Serial Port (the plant output also Qt Network
# and Qt Serial Bus). The simulator may use the core only.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

allowed() {
    case "$1" in
    core) echo "core" ;;
    platform) echo "platform" ;;
    ui) echo "ui platform" ;;
    link) echo "link core platform" ;;
    params | views | recorder | calibration)
        echo "params views recorder calibration link core platform ui" ;;
    plant) echo "plant link core platform" ;;
    app) echo "app plant params views recorder calibration link core platform ui" ;;
    cli) echo "cli plant link core platform" ;;
    sim) echo "core" ;;
    esac
}

status=0
while IFS= read -r file; do
    rel=${file#"$here"/}
    case "$rel" in
    src/*)
        folder=${rel#src/}
        folder=${folder%%/*}
        ;;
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

# The platform's parts that the link may use: serial services, waits and the
# clock, the program's directory and files.
services="appdir arrayfile deadlinetimer events inifile readfile recordwriter serial serialaccess"
qt=$(dirname "$(find /usr/include -path '*qt6/QtCore/QObject' -print -quit)")/..
while IFS= read -r file; do
    rel=${file#"$here"/}
    while IFS=: read -r line target; do
        case "$target" in
        platform/*)
            name=${target##*/}
            name=${name%.h}
            case " $services " in *" $name "*) continue ;; esac
            echo "$rel:$line: widget-free code may not include the widget part $target"
            status=1
            ;;
        Q*)
            [ -e "$qt/QtCore/$target" ] || [ -e "$qt/QtSerialPort/$target" ] && continue
            case "$rel" in src/plant/*)
                [ -e "$qt/QtNetwork/$target" ] || [ -e "$qt/QtSerialBus/$target" ] && continue ;;
            esac
            echo "$rel:$line: widget-free code may not include <$target>, which is no Qt Core header"
            status=1
            ;;
        esac
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" |
        sed 's/^\([0-9]*\):.*["<]\([^">]*\)[">].*/\1:\2/' || true)
done < <(find "$here/src/link" "$here/src/core" "$here/src/plant" "$here/src/cli" -name '*.h' -o -name '*.cpp' | sort)
for name in $services; do
    for file in "$here/src/platform/$name.h" "$here/src/platform/$name.cpp"; do
        if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q(Widget|Gui|Application|Label|Painter|Color)' "$file"; then
            echo "${file#"$here"/}: a platform service may not include a widget header"
            status=1
        fi
    done
done

[ $status -eq 0 ] && echo "layers: no include of a higher layer, no widget in the link or the command line, no file access in the core"
exit $status
