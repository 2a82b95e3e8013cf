#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of orvan-va-cli: each line typed so far against the
# words the completion offers for its last word.
#   bash tests/packaging/completion.sh COMPLETION-FILE
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/params.ini" "$work/plan.ini"

failures=0
# expect LINE WORDS: LINE is what was typed, its last word the one completed
# (empty after a trailing space); WORDS the offers, in any order.
expect() {
    local line=$1 want
    read -r -a COMP_WORDS <<<"$line"
    [[ "$line" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _orvan_va_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    # shellcheck disable=SC2086 # the expected words, split on purpose
    want=$(printf '%s\n' $2 | sort | xargs)
    if [ "$got" != "$want" ]; then
        echo "FAIL '$line': offered '$got', expected '$want'"
        failures=$((failures + 1))
    fi
}

all="identify ports get set monitor record baud reset teach save-threshold flash stats publish"
common="--port --device --baud --format --help --version"
expect "orvan-va-cli " "$all"
expect "orvan-va-cli s" "set save-threshold stats"
expect "orvan-va-cli publish --broker mqtt://h:1 --" "$common --broker --prefix --id --qos --queue \
--username --password-file --cafile --cert --key"
expect "orvan-va-cli publish --qos " "0 1"
expect "orvan-va-cli publish --broker mqtts" "mqtts://"
expect "orvan-va-cli publish --cafile $work/pl" "$work/plan.ini"
expect "orvan-va-cli --port 2 mon" "monitor"
expect "orvan-va-cli monitor " ""
expect "orvan-va-cli --" "$common"
expect "orvan-va-cli get --" "$common --target --out --force"
expect "orvan-va-cli --device com1 set --" "$common --target --in"
expect "orvan-va-cli record --samples 10 --" "$common --samples --increment --mode --out --force"
expect "orvan-va-cli monitor --c" "--count"
expect "orvan-va-cli flash --t" "--table"
expect "orvan-va-cli stats --s" "--subgroup"
expect "orvan-va-cli get --target " "ram eeprom"
expect "orvan-va-cli save-threshold --target e" "eeprom"
expect "orvan-va-cli record --format " "dat csv jsonl"
expect "orvan-va-cli monitor --format " "text csv jsonl"
expect "orvan-va-cli identify --format " "text jsonl"
expect "orvan-va-cli --baud " "9600 19200 38400 57600 115200"
expect "orvan-va-cli --baud 19200 baud --to 1" "19200 115200"
expect "orvan-va-cli record --mode " "0 1 2 3"
expect "orvan-va-cli monitor --count " ""
expect "orvan-va-cli get --out $work/pa" "$work/params.ini"
expect "orvan-va-cli set --in $work/p" "$work/params.ini $work/plan.ini"
expect "orvan-va-cli flash --table $work/x" ""

[ "$failures" -eq 0 ] || exit 1
echo "all completions as expected"
